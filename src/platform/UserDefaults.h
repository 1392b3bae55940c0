#pragma once

#include "platform/Value.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class RunLoop;

// The player's small flags and timestamps: a key -> Value store kept as a
// JSON object in one file (home/userdefaults.json). Every change is written
// through at once, atomically; once given the run loop, the changes of one
// turn of the loop are written together, whole, at the start of the next
// (and by synchronize() and the destructor, whatever is still unwritten). A file that cannot be read as a
// JSON object is reported and moved aside to "<file>.corrupt-<seconds since 1970>"; the store then starts
// empty. Safe to use from any thread.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
  public:
    static constexpr const char* kFileName = "userdefaults.json";

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Gathers the writes on `loop` (null: writes go through at once again,
    // after writing what is pending). Only for a store held by a shared_ptr;
    // the loop must outlive the store or be taken back first.
    void writeOncePerTurn(RunLoop* loop);

    const std::filesystem::path& file() const { return file_; }

    // The stored value, or null.
    Value get(std::string_view key) const;
    // Stores (or replaces) and writes the file; a null value removes the key.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);
    // Writes the file if an earlier write failed. Returns whether the file holds every change.
    bool synchronize();

    // What went wrong when loading, or "" (the same text was logged).
    const std::string& loadError() const { return loadError_; }

  private:
    void load();
    bool writeLocked();
    void changedLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    Value values_;
    bool dirty_ = false;
    RunLoop* loop_ = nullptr;
    bool writePosted_ = false;
    bool writable_ = true; // false when a bad file could not be moved aside
    std::string loadError_;
};

} // namespace platform
