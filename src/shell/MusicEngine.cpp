/*
 * Keeps one lazily made engine per process, built under a mutex from the setup stored last, and
 * passes music and effect requests to the sound backend behind two switches. Starting music is
 * gated by the engine's own started flag and the music switch. Pause and resume ask the backend
 * whether music is sounding instead.
 */
#include "shell/MusicEngine.h"

#include "ui/RecordingSoundEngine.h"

#include <mutex>
#include <utility>

namespace {

// Guards both pendingSetup and instance; a setSetup after the first getInstance leaves the
// existing engine as it was.
std::mutex instanceMutex;
MusicEngine::Setup pendingSetup;
std::unique_ptr<MusicEngine> instance;

} // namespace

MusicEngine* MusicEngine::getInstance() {
    std::lock_guard lock(instanceMutex);
    // Only the first call reads pendingSetup; later calls return the same engine until
    // resetForTests clears it.
    if (!instance) instance = std::make_unique<MusicEngine>(pendingSetup);
    return instance.get();
}

void MusicEngine::setSetup(Setup setup) {
    std::lock_guard lock(instanceMutex);
    pendingSetup = std::move(setup);
}

void MusicEngine::resetForTests() {
    std::lock_guard lock(instanceMutex);
    instance.reset();
    pendingSetup = {};
}

// Missing switch callbacks read as on; both switches are sampled only here, so later changes to
// the saved values do not reach this engine.
MusicEngine::MusicEngine(Setup setup)
    : sound_(setup.sound ? std::move(setup.sound) : std::make_shared<ui::RecordingSoundEngine>()),
      isInited_(std::move(setup.isInited)),
      shouldPlayBackgroundMusic_(!setup.musicValue || setup.musicValue()),
      shouldPlaySoundEffect_(!setup.soundValue || setup.soundValue()) {
    // On the phone the audio session was put in the "ambient" category here so
    // the game mixes with other audio; a desktop mixer always mixes.
}

void MusicEngine::playBackgroundMusic() {
    // The started flag, not the backend, blocks a second start, so paused music still counts as
    // started and is not restarted here.
    if (isBackgroundMusicPlaying_ || !shouldPlayBackgroundMusic_) return;
    isBackgroundMusicPlaying_ = true;
    sound_->playBackgroundMusic(kBackgroundMusic, true);
}

void MusicEngine::pauseBackgroundMusic() {
    if (shouldPlayBackgroundMusic_ && sound_->isBackgroundMusicPlaying()) sound_->pauseBackgroundMusic();
}

void MusicEngine::resumeBackgroundMusic() {
    if (shouldPlayBackgroundMusic_ && !sound_->isBackgroundMusicPlaying()) sound_->resumeBackgroundMusic();
}

void MusicEngine::openBackgroundMusic() {
    shouldPlayBackgroundMusic_ = true;
    playBackgroundMusic();
}

void MusicEngine::stopBackgroundMusic() {
    // Clearing both flags lets a later openBackgroundMusic start the loop again from the
    // beginning.
    if (sound_->isBackgroundMusicPlaying()) sound_->stopBackgroundMusic();
    isBackgroundMusicPlaying_ = false;
    shouldPlayBackgroundMusic_ = false;
}

void MusicEngine::playAudioClip(const std::string& file) {
    // With no isInited callback every clip is dropped; the emptiness test on isInited_ comes
    // before calling it, so an empty std::function is never invoked.
    if (!shouldPlaySoundEffect_ || file.empty() || !isInited_ || !isInited_()) return;
    sound_->playEffect(file);
}
