#pragma once

#include "platform/Value.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>

// The error lines of the player's game (the model's lines, orders the game
// server refused, a table the game's check refused), kept per local hour in
// Documents "dataError.plist" (JSON: hour key "%4d%02d%02d%02d" -> lines,
// oldest first) until a report of type 6 is confirmed. The store is held in
// memory, read from the file once (at its first use, or again when
// Documents moves); each change is written whole and atomically off the
// main thread (FileWriteQueue, which writes it also at the game's end), so
// no turn of the game waits on the disk for it. It is bounded: at most
// kMostLines lines of at most kMostBytes bytes together as written (each
// line cut to kMostLineBytes); past either the oldest lines go first. A file
// that cannot be read as such a dictionary, or is past kMostFileBytes, is
// moved aside (".corrupt") and the store starts empty. Main thread.
class DataError {
  public:
    static constexpr const char* kFileName = "dataError.plist";
    static constexpr std::size_t kMostLines = 200;
    static constexpr std::size_t kMostBytes = 32 * 1024;
    static constexpr std::size_t kMostLineBytes = 1024;
    // A file larger than the store ever grows (an earlier version's, which
    // knew no bound) is not read.
    static constexpr std::size_t kMostFileBytes = 1024 * 1024;

    // What a report sent: hour key -> the end of the lines of that hour it
    // held, counted from the first line the store held of that hour since
    // it was read (lines dropped since count too).
    using Sent = std::map<std::string, std::size_t>;

    static DataError& getInstance();

    // Documents "dataError.plist" (empty when Documents cannot be made).
    std::filesystem::path getFile();
    // The store, or null when there is none (no file, or an empty or
    // unreadable one, and no line since).
    platform::Value getAllError();
    // This local hour's key.
    std::string getCurrentHour();
    // This hour's lines, or null.
    platform::Value getCurrentInfo();
    // Adds the line to this hour's lines.
    void saveErrorInfo(const std::string& line);
    // Empties the store (the file stays, holding an empty dictionary).
    void deleteAllError();

    // The lines a report of `store` (getAllError, just taken) sends.
    Sent linesOf(const platform::Value& store) const;
    // A confirmed report: removes the lines it sent, keeps those added since.
    void deleteSent(const Sent& sent);

    // Forgets the store held (the file stays). For tests only.
    static void resetForTests();

  private:
    DataError() = default;
    void forget();
    // The store of the file in Documents now, read when it is not held.
    platform::Value& store();
    // Drops the oldest lines past the bounds.
    void bound();
    void write();

    std::filesystem::path file_; // the file the store held is of; empty: none held
    platform::Value store_;      // null or a dictionary of hour -> lines
    std::size_t lines_ = 0, bytes_ = 0;
    std::map<std::string, std::size_t> dropped_; // lines let go of each hour since the store was read
};
