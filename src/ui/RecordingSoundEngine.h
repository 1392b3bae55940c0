#pragma once

#include "ui/SoundEngine.h"

#include <string>
#include <vector>

namespace ui {

// A sound engine that plays nothing and writes down every call, keeping the
// music's state as a real engine would. Used by tests and headless runs.
class RecordingSoundEngine : public SoundEngine {
  public:
    enum class Kind { PlayMusic, PauseMusic, ResumeMusic, StopMusic, PlayEffect };

    struct Call {
        Kind kind;
        std::string file;  // PlayMusic and PlayEffect only
        bool loop = false; // PlayMusic only
        bool operator==(const Call&) const = default;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void playEffect(const std::string& file) override;

    const std::vector<Call>& calls() const { return calls_; }
    // The file names of the effects played, in order.
    std::vector<std::string> effects() const;
    // The music last started, empty when none was or it was stopped since.
    const std::string& music() const { return music_; }
    // Forgets the calls written so far; the music's state stays.
    void clearCalls() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    std::string music_;
    bool playing_ = false;
};

} // namespace ui
