/*
 * Lists the files directly in a folder, looking in the bundle first and then in Documents under
 * the home path, and names each entry relative to that folder.
 */
#include "shell/QYFileManager.h"

#include "shell/QYGlobal.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> QYFileManager::allFilesAtDirectory(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::path folder = fs::path(QYGlobal::bundlePath()) / dir;
    // Documents is used when the bundle path is not a directory or cannot be checked.
    if (!fs::is_directory(folder, ec)) folder = fs::path(QYGlobal::homePath()) / "Documents" / dir;
    fs::directory_iterator it(folder, ec);
    // Any error opening the folder or advancing through it ends the listing quietly and returns
    // the names gathered so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kindError;
        // An entry whose type cannot be read counts as not a directory and is listed.
        if (it->is_directory(kindError)) continue;
        names.push_back(dir + "/" + it->path().filename().string());
    }
    return names;
}
