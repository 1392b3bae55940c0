#pragma once

#include <filesystem>
#include <string>

namespace platform {

// An exclusive lock on a file (flock), held by this object until it goes,
// and by the system until the process ends or dies: another process, or
// another FileLock in this one, cannot take it meanwhile. The file is made
// when missing and left in place; a symbolic link in its place is not
// followed (the lock fails). No program the process starts inherits the lock.
class FileLock {
  public:
    enum class Result {
        Locked, // held from now on
        Held,   // another holds it
        Failed, // the file cannot be opened or locked; `error` says why
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once, without waiting. A lock already held by this object is let go first.
    Result tryLock(const std::filesystem::path& file, std::string* error = nullptr);
    bool locked() const { return fd_ >= 0; }
    void unlock();

  private:
    int fd_ = -1;
};

} // namespace platform
