#include "ui/sdl/SdlMixerSoundEngine.h"

#include "platform/Log.h"

#include <SDL.h>

#include <dlfcn.h>

#include <utility>

namespace ui {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
// Clips that may sound at the same time.
constexpr int kEffectChannels = 16;

// ALSA's library prints its own lines to standard error when it finds no
// sound card (eight for a machine without one), before SDL tells us the same
// in one error. While SDL opens the device, its error handler is one that
// says nothing. The library is looked up at run time, not linked: the
// window module loads where it is not installed, and then there is nothing
// to quieten.
class QuietAlsa {
  public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (library_ == nullptr) return;
        setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_ != nullptr) setHandler_(&quiet);
    }
    ~QuietAlsa() {
        if (setHandler_ != nullptr) setHandler_(nullptr); // ALSA's own handler again
        if (library_ != nullptr) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

  private:
    // snd_lib_error_handler_t and snd_lib_error_set_handler of <alsa/error.h>.
    using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                             ...);
    using SetHandler = int (*)(Handler);
    static void quiet(const char*, int, const char*, int, const char*, ...) {}

    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
};

} // namespace

SdlMixerSoundEngine::SdlMixerSoundEngine(std::filesystem::path soundDir, bool openNow)
    : soundDir_(std::move(soundDir)) {
    if (openNow) openDevice();
}

void SdlMixerSoundEngine::settle() const {
    if (opener_ == nullptr) return;
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
}

void SdlMixerSoundEngine::openDeviceInBackground() {
    settle();
    if (tried_) return;
    tried_ = true;
    auto run = [](void* engine) { return static_cast<SdlMixerSoundEngine*>(engine)->open() ? 1 : 0; };
    opener_ = SDL_CreateThread(run, "tower-audio-open", this);
    if (opener_ == nullptr) open(); // no thread to spare: here and now
}

bool SdlMixerSoundEngine::hasDevice() const {
    settle();
    return open_;
}

bool SdlMixerSoundEngine::openDevice() {
    settle();
    if (tried_) return open_;
    tried_ = true;
    return open();
}

bool SdlMixerSoundEngine::open() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        platform::Log::warning(std::string("Sound: no audio (") + SDL_GetError() +
                               "); the game stays silent");
        return false;
    }
    sdlAudio_ = true;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
        platform::Log::warning(std::string("Sound: no audio device (") + Mix_GetError() +
                               "); the game stays silent");
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kEffectChannels);
    return true;
}

SdlMixerSoundEngine::~SdlMixerSoundEngine() {
    settle();
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, chunk] : effects_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
    }
    if (sdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::filesystem::path SdlMixerSoundEngine::pathOf(const std::string& file) const {
    const std::filesystem::path name(file);
    if (file.empty() || name.has_parent_path() || file == "." || file == "..") {
        platform::Log::error("Sound: \"" + file + "\" is not a file name of the sound folder");
        return {};
    }
    return soundDir_ / name;
}

void SdlMixerSoundEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (!openDevice()) return;
    if (!music_ || musicFile_ != file) {
        const auto path = pathOf(file);
        if (path.empty()) return;
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
        // Loading from a stream makes SDL_mixer tell the format by the content.
        SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
        if (stream) music_ = Mix_LoadMUS_RW(stream, 1);
        if (!music_) {
            platform::Log::error("Sound: cannot play music " + file + " (" + SDL_GetError() + ")");
            return;
        }
        musicFile_ = file;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        platform::Log::error("Sound: cannot play music " + file + " (" + Mix_GetError() + ")");
    }
}

void SdlMixerSoundEngine::pauseBackgroundMusic() {
    settle();
    if (open_) Mix_PauseMusic();
}

void SdlMixerSoundEngine::resumeBackgroundMusic() {
    settle();
    if (open_) Mix_ResumeMusic();
}

void SdlMixerSoundEngine::stopBackgroundMusic() {
    settle();
    if (open_) Mix_HaltMusic();
}

bool SdlMixerSoundEngine::isBackgroundMusicPlaying() const {
    settle();
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

Mix_Chunk* SdlMixerSoundEngine::effect(const std::string& file) {
    if (const auto found = effects_.find(file); found != effects_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (const auto path = pathOf(file); !path.empty()) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) platform::Log::error("Sound: cannot load effect " + file + " (" + Mix_GetError() + ")");
    }
    // A clip that failed is remembered, so it is reported once.
    effects_.emplace(file, chunk);
    return chunk;
}

void SdlMixerSoundEngine::playEffect(const std::string& file) {
    if (!openDevice()) return;
    if (Mix_Chunk* chunk = effect(file)) {
        // With every channel busy the clip is dropped, as a phone's mixer would.
        Mix_PlayChannel(-1, chunk, 0);
    }
}

} // namespace ui
