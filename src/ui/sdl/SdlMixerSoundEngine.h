#pragma once

#include "ui/SoundEngine.h"

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>

namespace ui {

// The window's sound: SDL2_mixer playing the files of one sound folder. The
// format of a file is told by its content, not by its name. Without an
// audio device the game stays silent and plays on, with one warning line;
// a file that cannot be read is silent too, with an error line. Nothing
// fails. Main thread only.
class SdlMixerSoundEngine : public SoundEngine {
  public:
    // Opens the audio device now, or (`openNow` false) when asked to or at
    // the first sound: opening takes a while (a sound server answers), and a
    // game window has better things to do before its first pictures.
    explicit SdlMixerSoundEngine(std::filesystem::path soundDir, bool openNow = true);
    ~SdlMixerSoundEngine() override;
    SdlMixerSoundEngine(const SdlMixerSoundEngine&) = delete;
    SdlMixerSoundEngine& operator=(const SdlMixerSoundEngine&) = delete;

    // Opens the audio device unless that was tried before; false when there
    // is none (one warning line says why): every call is then silent.
    bool openDevice();
    // Opens the audio device on a thread of its own and returns at once; the
    // next call of the engine waits for it to be done.
    void openDeviceInBackground();
    // False when no audio device is open (yet): every call is then silent.
    bool hasDevice() const;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void playEffect(const std::string& file) override;

  private:
    // Waits for the opening on its thread, if one runs.
    void settle() const;
    // Starts SDL's audio and opens the device; false, with a warning line, when it cannot.
    bool open();
    // The file's path in the sound folder, or empty (with an error line) for a
    // name that is not a plain file name.
    std::filesystem::path pathOf(const std::string& file) const;
    Mix_Chunk* effect(const std::string& file);

    std::filesystem::path soundDir_;
    // Opens the device (an SDL thread: SDL frees its per-thread data when it
    // ends); its results are read after it ended.
    mutable SDL_Thread* opener_ = nullptr;
    bool tried_ = false;
    bool sdlAudio_ = false;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    // Loaded clips by name; a null entry marks a clip that could not be loaded.
    std::map<std::string, Mix_Chunk*> effects_;
};

} // namespace ui
