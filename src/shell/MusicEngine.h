#pragma once

#include "ui/SoundEngine.h"

#include <functional>
#include <memory>
#include <string>

// The game's audio switchboard: the looping background music and the
// one-shot sound effects, each behind the player's own switch. Everything
// that sounds in the game goes through here. Main thread only.
//
// Music states: stopped (switch off), wanted (switch on, not started yet),
// playing, paused (the sound engine paused while the music stays started).
class MusicEngine {
  public:
    static constexpr const char* kBackgroundMusic = "backgroundMusic3.mp3";

    // What the engine is made from.
    struct Setup {
        // Where the sound goes; none: a recording engine that stays silent.
        std::shared_ptr<ui::SoundEngine> sound;
        // The player's saved music and sound switches, read once when the
        // engine is made; none: on.
        std::function<bool()> musicValue;
        std::function<bool()> soundValue;
        // Whether the game has finished starting; none: not yet.
        std::function<bool()> isInited;
    };

    // The application's engine, made on first use from the last setup given.
    static MusicEngine* getInstance();
    // Sets what the application's engine is made from; call before the first getInstance.
    static void setSetup(Setup setup);
    // Forgets the application's engine and its setup. For tests only.
    static void resetForTests();

    explicit MusicEngine(Setup setup);

    // Starts the music, looped, unless it is started already or the music switch is off.
    void playBackgroundMusic();
    // The game goes to the background: pauses music that is sounding.
    void pauseBackgroundMusic();
    // The game is active again: resumes music that is not sounding.
    void resumeBackgroundMusic();
    // The player switches the music on: switch on, then playBackgroundMusic.
    void openBackgroundMusic();
    // The player switches the music off: stops it and turns the switch off.
    void stopBackgroundMusic();
    void openSoundEffect() { shouldPlaySoundEffect_ = true; }
    void stopSoundEffect() { shouldPlaySoundEffect_ = false; }
    // Plays a clip once when the sound switch is on, a name is given and the
    // game has finished starting; sounds asked for while it starts are dropped.
    void playAudioClip(const std::string& file);

    // The music has been started and not stopped since (it may be paused).
    bool isBackgroundMusicPlaying() const { return isBackgroundMusicPlaying_; }
    bool shouldPlayBackgroundMusic() const { return shouldPlayBackgroundMusic_; }
    bool shouldPlaySoundEffect() const { return shouldPlaySoundEffect_; }
    ui::SoundEngine& soundEngine() const { return *sound_; }

  private:
    std::shared_ptr<ui::SoundEngine> sound_;
    std::function<bool()> isInited_;
    bool isBackgroundMusicPlaying_ = false;
    bool shouldPlayBackgroundMusic_ = true;
    bool shouldPlaySoundEffect_ = true;
};
