#pragma once

#include <filesystem>

namespace platform {

// Where the game finds its bundle (tables, art, sounds, settings) and keeps
// the player's files (home: Documents, user defaults, keychain).
class Paths {
  public:
    // The defaults: the folder "bundle" next to the executable, and ~/.local/share/tower.
    Paths();
    Paths(std::filesystem::path bundleDir, std::filesystem::path homeDir);

    const std::filesystem::path& bundleDir() const { return bundleDir_; }
    const std::filesystem::path& homeDir() const { return homeDir_; }
    void setBundleDir(std::filesystem::path dir);
    // For --home DIR.
    void setHomeDir(std::filesystem::path dir);

    // home/Documents, created (with home) when missing. Empty if it cannot be created.
    std::filesystem::path documentsDir() const;

    static std::filesystem::path defaultBundleDir();
    static std::filesystem::path defaultHomeDir();

  private:
    std::filesystem::path bundleDir_;
    std::filesystem::path homeDir_;
};

} // namespace platform
