/*
 * Tests the SDL-mixer sound engine under SDL audio drivers picked through the environment: an
 * unknown driver gives no device, while "dummy" gives a working one without real output. Each test
 * installs the driver guard first, writes a short WAV tone into a temporary folder and builds the
 * engine over that folder. It then checks the playback state and the warnings and errors caught by
 * LogCapture. The driver must be set before the engine exists, because the one-argument
 * constructor already tries the device and logs its warning there.
 */
#include "ui/sdl/SdlMixerSoundEngine.h"

#include "../platform/LogCapture.h"
#include "../platform/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Chooses SDL's audio driver for the life of the object.
class AudioDriver {
  public:
    explicit AudioDriver(const char* name) {
        // Keeps any earlier value so the destructor can put it back; setenv's final 1 overwrites
        // an existing value.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    // Restores the earlier value, or unsets the variable if there was none, so later tests see the
    // environment unchanged.
    ~AudioDriver() {
        if (previous_)
            ::setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        else
            ::unsetenv("SDL_AUDIODRIVER");
    }

  private:
    // Empty when SDL_AUDIODRIVER was unset at construction.
    std::optional<std::string> previous_;
};

// A 0.1 s mono 16-bit tone.
void writeTone(const std::filesystem::path& path) {
    // At 22050 Hz, 0.1 s is 2205 samples, or 4410 bytes at two bytes each.
    const std::uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Writes the value's in-memory bytes, which match WAV's little-endian fields on little-endian
    // hosts.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts everything after its own 8-byte header: 4 for "WAVE", 24 for the fmt
    // chunk and 8 for the data header, so 36 + 4410 = 4446.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, PCM (1), one channel, the rate, a byte rate of 22050 × 2 =
    // 44100, a block align of 2 and 16 bits.
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(bytes);
    // Amplitude 8000 out of 32767, with a phase step of 0.125 radians per sample.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(static_cast<std::int16_t>(8000 * std::sin(i * 0.125)));
}

TEST(SdlMixerSoundEngineTest, WithoutADeviceEverythingIsSilent) {
    AudioDriver driver("no-such-driver");
    TempDir dir;
    // WAV content under an .mp3 name, which the engine has to recognise by its content.
    writeTone(dir / "backgroundMusic3.mp3");
    LogCapture log;
    ui::SdlMixerSoundEngine engine(dir.path());
    EXPECT_FALSE(engine.hasDevice());
    // The game plays on without sound: a warning, not an error.
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_NE(log.warnings[0].find("silent"), std::string::npos) << log.warnings[0];

    engine.playBackgroundMusic("backgroundMusic3.mp3", true);
    engine.pauseBackgroundMusic();
    engine.resumeBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.playEffect("missing.wav");
    engine.stopBackgroundMusic();
    EXPECT_EQ(log.warnings.size(), 1u);
    EXPECT_TRUE(log.errors.empty()) << log.allText();
}

TEST(SdlMixerSoundEngineTest, MusicIsToldByItsContentNotItsName) {
    AudioDriver driver("dummy");
    TempDir dir;
    writeTone(dir / "backgroundMusic3.mp3");
    LogCapture log;
    ui::SdlMixerSoundEngine engine(dir.path());
    ASSERT_TRUE(engine.hasDevice()) << log.allText();

    engine.playBackgroundMusic("backgroundMusic3.mp3", true);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying()) << log.allText();
    engine.pauseBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    engine.resumeBackgroundMusic();
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    engine.stopBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    // Resume only undoes a pause: after a stop it leaves the music silent.
    engine.resumeBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying()) << "stopped music does not come back by resuming";
    engine.playBackgroundMusic("backgroundMusic3.mp3", true);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_TRUE(log.errors.empty()) << log.allText();
}

// The window opens the device after its first picture, on a thread of its
// own; an engine never asked opens it at its first sound.
TEST(SdlMixerSoundEngineTest, TheDeviceCanOpenLater) {
    TempDir dir;
    writeTone(dir / "backgroundMusic3.mp3");
    struct Case {
        const char* driver;
        bool background; // asked to open in the background, else opened by the first sound
        bool device;
    };
    // The cases are a background open that succeeds, a background open that fails, and no
    // background call, so that the first sound opens the device.
    for (Case c :
         {Case{"dummy", true, true}, Case{"no-such-driver", true, false}, Case{"dummy", false, true}}) {
        SCOPED_TRACE(std::string(c.driver) + (c.background ? ", in the background" : ", at the first sound"));
        AudioDriver driver(c.driver);
        LogCapture log;
        ui::SdlMixerSoundEngine engine(dir.path(), false);
        EXPECT_FALSE(engine.hasDevice());
        EXPECT_TRUE(log.warnings.empty()) << "nothing tried yet";
        if (c.background) engine.openDeviceInBackground();
        engine.playBackgroundMusic("backgroundMusic3.mp3", true);
        // By the time playBackgroundMusic returns, the outcome of the open is already settled.
        EXPECT_EQ(engine.hasDevice(), c.device);
        EXPECT_EQ(engine.isBackgroundMusicPlaying(), c.device);
        EXPECT_EQ(log.warnings.size(), c.device ? 0u : 1u) << log.allText();
        // A second request must not retry, so a failed device logs no second warning.
        engine.openDeviceInBackground(); // tried once only
        EXPECT_EQ(log.warnings.size(), c.device ? 0u : 1u);
        EXPECT_TRUE(log.errors.empty()) << log.allText();
    }
}

TEST(SdlMixerSoundEngineTest, MissingOrStrayFilesAreReportedAndSilent) {
    AudioDriver driver("dummy");
    TempDir dir;
    writeTone(dir / "boxOpen.wav");
    std::filesystem::create_directories(dir / "inner");
    writeTone(dir / "inner" / "x.wav");
    LogCapture log;
    // The engine is rooted at "inner", so boxOpen.wav sits one level above its folder.
    ui::SdlMixerSoundEngine engine(dir.path() / "inner");
    ASSERT_TRUE(engine.hasDevice()) << log.allText();

    engine.playEffect("x.wav");
    EXPECT_TRUE(log.errors.empty()) << log.allText();

    engine.playEffect("missing.wav");
    engine.playEffect("missing.wav");
    // The second attempt must not report again.
    EXPECT_EQ(log.errors.size(), 1u) << "a clip that cannot be loaded is reported once";

    log.errors.clear();
    // Each of these three names must be refused with exactly one error.
    for (const char* name : {"../boxOpen.wav", "", ".."})
        engine.playEffect(name);
    EXPECT_EQ(log.errors.size(), 3u) << "names that leave the sound folder are refused";

    log.errors.clear();
    // Missing music logs one error and leaves nothing playing.
    engine.playBackgroundMusic("nothing.mp3", true);
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(SdlMixerSoundEngineTest, TheBundleSoundsPlay) {
    // TOWER_BUNDLE_DIR comes from the build; the test is skipped when the sounds have not been
    // built.
    const std::filesystem::path sounds = std::filesystem::path(TOWER_BUNDLE_DIR) / "sounds";
    if (!std::filesystem::exists(sounds / "backgroundMusic3.mp3"))
        GTEST_SKIP() << "the bundle's sounds are not built";
    AudioDriver driver("dummy");
    LogCapture log;
    ui::SdlMixerSoundEngine engine(sounds);
    ASSERT_TRUE(engine.hasDevice()) << log.allText();
    engine.playBackgroundMusic("backgroundMusic3.mp3", true);
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    for (const char* clip :
         {"boxOpen.wav", "buttonClick.wav", "coinsChange.wav", "congrats.wav", "elevatorMoving.wav",
          "elevatorStart.wav", "fireCitizens.wav", "hireCitizenSuc.wav", "makeOrder.wav", "newFloor.wav",
          "orderFinished.wav", "speedUp.wav", "unlock.wav", "vip.wav", "visitorInElevator.wav"}) {
        engine.playEffect(clip);
    }
    // Every one of the bundle's clips must load without an error.
    EXPECT_TRUE(log.errors.empty()) << log.allText();
}

} // namespace
