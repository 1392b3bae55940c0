#pragma once

#include <string>

namespace ui {

// What the game asks of the sound hardware: one background music that can
// loop, pause, resume and stop, and one-shot effects by file name. The file
// names are bare names of the bundle's sound folder ("boxOpen.wav").
class SoundEngine {
  public:
    virtual ~SoundEngine() = default;

    // Starts the named music from its beginning, replacing any music loaded before.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    // Continues paused music; nothing when no music is loaded.
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    // True while music sounds: loaded, started and neither paused nor stopped.
    virtual bool isBackgroundMusicPlaying() const = 0;

    // Plays the named clip once, mixed over the music.
    virtual void playEffect(const std::string& file) = 0;
};

} // namespace ui
