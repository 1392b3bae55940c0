/*
 * Records each sound call in order without playing anything, while tracking the current music file
 * and a playing flag so queries answer as a player would; effects() filters the log.
 */
#include "ui/RecordingSoundEngine.h"

namespace ui {

void RecordingSoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    calls_.push_back({Kind::PlayMusic, file, loop});
    music_ = file;
    playing_ = true;
}

void RecordingSoundEngine::pauseBackgroundMusic() {
    calls_.push_back({Kind::PauseMusic, {}});
    playing_ = false;
}

void RecordingSoundEngine::resumeBackgroundMusic() {
    calls_.push_back({Kind::ResumeMusic, {}});
    // Resuming plays only if a file remains, because stop clears it; the loop flag is only
    // recorded.
    playing_ = !music_.empty();
}

void RecordingSoundEngine::stopBackgroundMusic() {
    calls_.push_back({Kind::StopMusic, {}});
    music_.clear();
    playing_ = false;
}

bool RecordingSoundEngine::isBackgroundMusicPlaying() const {
    return playing_;
}

void RecordingSoundEngine::playEffect(const std::string& file) {
    calls_.push_back({Kind::PlayEffect, file});
}

std::vector<std::string> RecordingSoundEngine::effects() const {
    std::vector<std::string> files;
    for (const auto& call : calls_) {
        if (call.kind == Kind::PlayEffect) files.push_back(call.file);
    }
    return files;
}

} // namespace ui
