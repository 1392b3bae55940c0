#pragma once

#include <string>
#include <vector>

// Lists files of a folder of the bundle (or, when the bundle has no such
// folder, of Documents).
class QYFileManager {
  public:
    // "<dir>/<file>" for each file directly inside the folder, in the order
    // the file system gives; folders inside are skipped.
    static std::vector<std::string> allFilesAtDirectory(const std::string& dir);
};
