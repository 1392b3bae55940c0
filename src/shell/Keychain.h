#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The game's keychain: small items kept by service and account in one file
// of the home folder that only the player may read (mode 0600), written whole
// or not at all. A file that cannot be read as a keychain is moved aside to
// "<file>.corrupt[-n]" before the first write, so that nothing is written
// over it. Main thread.
class Keychain {
  public:
    static constexpr const char* kFileName = "keychain.json";

    explicit Keychain(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // The item's data; none when the file or the item is missing or unreadable.
    std::optional<std::string> find(const std::string& service, const std::string& account) const;
    // Stores the item, replacing one of the same service and account. Returns
    // whether the file now holds it.
    bool update(const std::string& service, const std::string& account, const std::string& data);
    // Removes the item. Returns whether the file no longer holds it.
    bool remove(const std::string& service, const std::string& account);

  private:
    // Writes the file with the item replaced, or removed when `data` is none.
    bool write(const std::string& service, const std::string& account, const std::optional<std::string>& data);

    std::filesystem::path file_;
};
