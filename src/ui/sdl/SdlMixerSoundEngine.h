#pragma once

#include "ui/SoundEngine.h"

#include <SDL_mixer.h>

#include <filesystem>
#include <map>
#include <string>

namespace ui {

// The window's sound: SDL2_mixer playing the files of one sound folder. The
// format of a file is told by its content, not by its name. Without an
// audio device, or for a file that cannot be read, the game stays silent
// and an error line says why; nothing fails. Main thread only.
class SdlMixerSoundEngine : public SoundEngine {
  public:
    // Opens the audio device now, or (`openNow` false) at openDevice() or the
    // first sound, whichever comes first: opening takes a while, and a game
    // window has better things to do before its first picture.
    explicit SdlMixerSoundEngine(std::filesystem::path soundDir, bool openNow = true);
    ~SdlMixerSoundEngine() override;
    SdlMixerSoundEngine(const SdlMixerSoundEngine&) = delete;
    SdlMixerSoundEngine& operator=(const SdlMixerSoundEngine&) = delete;

    // Opens the audio device unless that was tried before; false when there
    // is none (one error line says why): every call is then silent.
    bool openDevice();
    // False when no audio device is open (yet): every call is then silent.
    bool hasDevice() const { return open_; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void playEffect(const std::string& file) override;

  private:
    // The file's path in the sound folder, or empty (with an error line) for a
    // name that is not a plain file name.
    std::filesystem::path pathOf(const std::string& file) const;
    Mix_Chunk* effect(const std::string& file);

    std::filesystem::path soundDir_;
    bool tried_ = false;
    bool sdlAudio_ = false;
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    // Loaded clips by name; a null entry marks a clip that could not be loaded.
    std::map<std::string, Mix_Chunk*> effects_;
};

} // namespace ui
