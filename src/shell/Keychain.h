#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// The game's keychain: small items kept by service and account in one file
// of the home folder that only the player may read (mode 0600), written whole
// or not at all, off the main thread (FileWriteQueue; what is on its way to
// the file is what is read). A file that cannot be read as a keychain is
// moved aside to "<file>.corrupt[-n]" before the first write, so that
// nothing is written over it. Main thread.
class Keychain {
  public:
    static constexpr const char* kFileName = "keychain.json";

    explicit Keychain(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // The item's data; none when the file or the item is missing or unreadable.
    std::optional<std::string> find(const std::string& service, const std::string& account) const;
    // Called on the writer's thread once the file holds a change (true), or once it could not be written.
    using Written = std::function<void(bool written)>;
    // Stores the item, replacing one of the same service and account. Returns
    // whether the file's writer now has it (false: an unreadable file could
    // not be moved aside); `written` hears how the write went.
    bool update(const std::string& service, const std::string& account, const std::string& data,
                Written written = {});
    // Removes the item. Returns whether the file's writer has it removed.
    bool remove(const std::string& service, const std::string& account);

  private:
    // Writes the file with the item replaced, or removed when `data` is none.
    bool write(const std::string& service, const std::string& account, const std::optional<std::string>& data,
               Written written = {});

    std::filesystem::path file_;
};
