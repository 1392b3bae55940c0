#pragma once

#include <filesystem>

// The game's sounds: fifteen short effects and the background music loop,
// all synthesised. The music is a WAV too; it keeps the name the game asks
// for ("backgroundMusic3.mp3") and the player tells the format by content.
class SoundArt {
  public:
    explicit SoundArt(std::filesystem::path dir) : dir_(std::move(dir)) {}

    // False when a file could not be written.
    bool writeAll();
    int sounds() const { return sounds_; }

  private:
    bool effects();
    bool music();

    std::filesystem::path dir_;
    int sounds_ = 0;
};
