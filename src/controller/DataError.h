#pragma once

#include "platform/Value.h"

#include <filesystem>
#include <map>
#include <string>

// The model's error lines, kept per local hour in Documents
// "dataError.plist" (JSON: hour key "%4d%02d%02d%02d" -> lines, oldest
// first) until a report of type 6 is confirmed. The file is written whole
// and atomically. A file that cannot be read as such a dictionary is moved
// aside (".corrupt") and the store starts empty. Main thread.
class DataError {
  public:
    static constexpr const char* kFileName = "dataError.plist";

    // What a report sent: hour key -> number of lines (the oldest ones).
    using Sent = std::map<std::string, std::size_t>;

    static DataError& getInstance();

    // Documents "dataError.plist" (empty when Documents cannot be made).
    std::filesystem::path getFile();
    // The store, or null when the file does not exist (or is empty or unreadable).
    platform::Value getAllError();
    // This local hour's key.
    std::string getCurrentHour();
    // This hour's lines, or null.
    platform::Value getCurrentInfo();
    // Adds the line to this hour's lines.
    void saveErrorInfo(const std::string& line);
    // Empties the store (the file stays, holding an empty dictionary).
    void deleteAllError();

    // The hour keys and line counts of a store (what a report of it sends).
    static Sent linesOf(const platform::Value& store);
    // A confirmed report: removes the lines it sent, keeps those added since.
    void deleteSent(const Sent& sent);

  private:
    DataError() = default;
    bool write(const platform::Value& store);
};
