/*
 * Checks MusicEngine's music and sound-effect switches against a RecordingSoundEngine that logs
 * every call it gets. Each fixture engine is built from a setup holding the shared recorder and
 * three queries: music wanted, sound wanted, and game started. The first two are copied when the
 * engine is made, while the started query reads the fixture field each time it is asked. The tests
 * call play, pause, resume, stop and open in different orders, then compare the recorder's log and
 * playing state with the engine's own flags. The last test covers the process-wide instance built
 * from a stored setup and dropped by resetForTests.
 */
#include "shell/MusicEngine.h"
#include "ui/RecordingSoundEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kind = ui::RecordingSoundEngine::Kind;
using Call = ui::RecordingSoundEngine::Call;

// The single call each start of the music is expected to log, compared whole against the
// recorder's entries.
const Call kPlayMusic{Kind::PlayMusic, "backgroundMusic3.mp3", true};

class MusicEngineTest : public ::testing::Test {
  protected:
    // music and sound are copied into their lambdas, so an engine keeps the values it was made
    // with. The started query captures this and reads inited_ whenever the engine asks, so a test
    // can flip it.
    MusicEngine make(bool music = true, bool sound = true) {
        return MusicEngine(
            {sound_, [music] { return music; }, [sound] { return sound; }, [this] { return inited_; }});
    }

    // One recorder is shared by the fixture and every engine made from it, so all their calls land
    // in one log.
    std::shared_ptr<ui::RecordingSoundEngine> sound_ = std::make_shared<ui::RecordingSoundEngine>();
    // Defaults to a started game. The clip test changes it per case before it builds the engine.
    bool inited_ = true;
};

// Switches start from the queries. With all three queries empty, both switches read as on, and
// nothing is playing until a play call.
TEST_F(MusicEngineTest, SwitchesStartFromTheSavedSettings) {
    EXPECT_TRUE(make(true, true).shouldPlayBackgroundMusic());
    EXPECT_FALSE(make(false, true).shouldPlayBackgroundMusic());
    EXPECT_FALSE(make(true, false).shouldPlaySoundEffect());
    MusicEngine unset({sound_, {}, {}, {}});
    EXPECT_TRUE(unset.shouldPlayBackgroundMusic());
    EXPECT_TRUE(unset.shouldPlaySoundEffect());
    EXPECT_FALSE(unset.isBackgroundMusicPlaying());
}

// With music off, play, resume and pause never reach the recorder. openBackgroundMusic switches
// music on and starts the track in one step, logging exactly one play.
TEST_F(MusicEngineTest, MusicSwitchedOffPlaysNothingUntilOpened) {
    auto engine = make(false);
    engine.playBackgroundMusic();
    engine.resumeBackgroundMusic();
    engine.pauseBackgroundMusic();
    EXPECT_TRUE(sound_->calls().empty());
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());

    engine.openBackgroundMusic();
    EXPECT_TRUE(engine.shouldPlayBackgroundMusic());
    EXPECT_TRUE(engine.isBackgroundMusicPlaying());
    EXPECT_EQ(sound_->calls(), std::vector<Call>{kPlayMusic});
}

// A second play while the music is already started logs nothing, and open on a started engine does
// not restart it, so the log keeps one play.
TEST_F(MusicEngineTest, PlayingTwiceStartsTheMusicOnce) {
    auto engine = make();
    engine.playBackgroundMusic();
    engine.playBackgroundMusic();
    engine.openBackgroundMusic();
    EXPECT_EQ(sound_->calls(), std::vector<Call>{kPlayMusic});
}

// stop both silences the track and switches music off. Later play and resume add nothing after the
// stop entry, and only open starts the track again.
TEST_F(MusicEngineTest, StoppedMusicStaysSilentUntilOpened) {
    auto engine = make();
    engine.playBackgroundMusic();
    engine.stopBackgroundMusic();
    EXPECT_FALSE(engine.isBackgroundMusicPlaying());
    EXPECT_FALSE(engine.shouldPlayBackgroundMusic());
    EXPECT_FALSE(sound_->isBackgroundMusicPlaying());

    engine.playBackgroundMusic();
    engine.resumeBackgroundMusic();
    // The log after a stop: the first play, then one stop with an empty name.
    EXPECT_EQ(sound_->calls(), (std::vector<Call>{kPlayMusic, {Kind::StopMusic, ""}}));

    engine.openBackgroundMusic();
    EXPECT_EQ(sound_->calls().back(), kPlayMusic);
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
}

// Pause and resume act only when the recorder's state calls for it. The second pause finds nothing
// sounding and the second resume finds it sounding again, so each logs once.
TEST_F(MusicEngineTest, BackgroundPausesAndActivationResumes) {
    auto engine = make();
    engine.playBackgroundMusic();
    sound_->clearCalls();

    engine.pauseBackgroundMusic();
    engine.pauseBackgroundMusic(); // the engine no longer reports music: nothing
    EXPECT_TRUE(engine.isBackgroundMusicPlaying()) << "paused music is still started";
    EXPECT_FALSE(sound_->isBackgroundMusicPlaying());

    engine.resumeBackgroundMusic();
    engine.resumeBackgroundMusic(); // sounding again: nothing
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
    EXPECT_EQ(sound_->calls(), (std::vector<Call>{{Kind::PauseMusic, ""}, {Kind::ResumeMusic, ""}}));

    // Activation before the splash has gone: nothing is started yet, so resuming starts nothing.
    auto early = std::make_shared<ui::RecordingSoundEngine>();
    // This engine has empty queries and was never told to play, so resume has no started music to
    // bring back.
    MusicEngine wanted({early, {}, {}, {}});
    wanted.resumeBackgroundMusic();
    EXPECT_FALSE(early->isBackgroundMusicPlaying());
}

// A stop issued while paused also cancels the later resume. The music stays silent until open
// plays the track again.
TEST_F(MusicEngineTest, StoppingPausedMusicLeavesItForTheNextOpen) {
    auto engine = make();
    engine.playBackgroundMusic();
    engine.pauseBackgroundMusic();
    engine.stopBackgroundMusic();
    engine.resumeBackgroundMusic();
    EXPECT_FALSE(sound_->isBackgroundMusicPlaying());
    engine.openBackgroundMusic();
    EXPECT_EQ(sound_->calls().back(), kPlayMusic);
    EXPECT_TRUE(sound_->isBackgroundMusicPlaying());
}

// A clip needs three things: a non-empty name, sound on, and a started game. Each failing case
// breaks exactly one of them against the all-set case.
TEST_F(MusicEngineTest, ClipsPlayOnlyWithSoundOnANameAndAStartedGame) {
    struct Case {
        const char* what;
        std::string file;
        bool soundOn;
        bool inited;
        bool played;
    };
    const Case cases[] = {
        {"all set", "boxOpen.wav", true, true, true},
        {"no name", "", true, true, false},
        {"sound switched off", "boxOpen.wav", false, true, false},
        {"game still starting", "boxOpen.wav", true, false, false},
    };
    for (const auto& c : cases) {
        sound_->clearCalls();
        // Set before make, though the query reads the field on every call anyway.
        inited_ = c.inited;
        auto engine = make(true, c.soundOn);
        engine.playAudioClip(c.file);
        // effects() holds only clips, so a count of 1 means this clip reached the recorder.
        EXPECT_EQ(sound_->effects().size(), c.played ? 1u : 0u) << c.what;
    }

    // An empty started query reads as a game still starting, unlike empty music and sound queries,
    // which read as on. The clip is therefore dropped.
    MusicEngine noGameYet({sound_, {}, {}, {}});
    sound_->clearCalls();
    noGameYet.playAudioClip("vip.wav");
    EXPECT_TRUE(sound_->calls().empty()) << "no start-up query: the game counts as still starting";
}

// stopSoundEffect drops the first clip and openSoundEffect lets the next one through, so only the
// second name is logged.
TEST_F(MusicEngineTest, SoundSwitchTurnsClipsOffAndOn) {
    auto engine = make();
    engine.stopSoundEffect();
    engine.playAudioClip("buttonClick.wav");
    engine.openSoundEffect();
    engine.playAudioClip("coinsChange.wav");
    EXPECT_EQ(sound_->effects(), std::vector<std::string>{"coinsChange.wav"});
}

// getInstance builds the engine lazily from the stored setup. Later calls return the same pointer,
// which uses the setup's sound engine and queries.
TEST(MusicEngineInstanceTest, MadeOnceFromTheSetup) {
    MusicEngine::resetForTests();
    auto sound = std::make_shared<ui::RecordingSoundEngine>();
    MusicEngine::setSetup({sound, [] { return true; }, [] { return false; }, [] { return true; }});
    MusicEngine* engine = MusicEngine::getInstance();
    EXPECT_EQ(MusicEngine::getInstance(), engine);
    EXPECT_EQ(&engine->soundEngine(), sound.get());
    EXPECT_FALSE(engine->shouldPlaySoundEffect());

    // resetForTests drops both the instance and the setup. The fresh instance falls back to a
    // sound engine of its own, yet it still records that the music was started.
    MusicEngine::resetForTests();
    MusicEngine* fresh = MusicEngine::getInstance();
    EXPECT_NE(&fresh->soundEngine(), sound.get()) << "a reset forgets the setup too";
    fresh->playBackgroundMusic(); // a silent recording engine stands in
    EXPECT_TRUE(fresh->isBackgroundMusicPlaying());
    // Reset once more so neither the instance nor the setup carries over into later tests.
    MusicEngine::resetForTests();
}

} // namespace
