#pragma once

#include "platform/Value.h"

#include <filesystem>

// A stored friend list in Documents (a JSON array or dictionary of records),
// written whole or not at all, off the main thread (FileWriteQueue; a list
// on its way to the file is the one read). A file that cannot be read counts
// as empty and is moved aside to "<file>.corrupt[-n]" before the next write,
// never written over.
class FriendFile {
  public:
    explicit FriendFile(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    // The stored array or dictionary; null when there is no file or it cannot be read.
    platform::Value read() const;
    // The stored records as an array (a dictionary's values); empty when none.
    platform::Value records() const;
    // Hands the value to the file's writer; false (logged) when an unreadable
    // file could not be moved aside.
    bool write(const platform::Value& value) const;

  private:
    std::filesystem::path file_;
};
