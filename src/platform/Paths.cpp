/*
 * Turns the bundle and home folders into absolute, normalised paths when they are given, and
 * derives the defaults from the executable's location and the user's home. documentsDir() is the
 * one member that creates folders, and it does so on each call.
 */
#include "platform/Paths.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

// Relative folders are taken from the working folder at the time they are given.
std::filesystem::path absoluteFolder(std::filesystem::path dir) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    // When absolute() fails the path is kept as given, relative or not; otherwise "." and ".."
    // parts are folded, e.g. "a/../b" under /w becomes /w/b.
    return ec ? dir : absolute.lexically_normal();
}

} // namespace

Paths::Paths() : Paths(defaultBundleDir(), defaultHomeDir()) {}

Paths::Paths(std::filesystem::path bundleDir, std::filesystem::path homeDir)
    : bundleDir_(absoluteFolder(std::move(bundleDir))), homeDir_(absoluteFolder(std::move(homeDir))) {}

void Paths::setBundleDir(std::filesystem::path dir) {
    bundleDir_ = absoluteFolder(std::move(dir));
}

void Paths::setHomeDir(std::filesystem::path dir) {
    homeDir_ = absoluteFolder(std::move(dir));
}

std::filesystem::path Paths::documentsDir() const {
    std::filesystem::path dir = homeDir_ / "Documents";
    std::error_code ec;
    // Run on every call, so a Documents folder removed while the game runs is made again; callers
    // get an empty path when it cannot be.
    AtomicFile::createFolders(dir, ec);
    if (ec) {
        Log::error("cannot create " + dir.string() + ": " + ec.message());
        return {};
    }
    return dir;
}

std::filesystem::path Paths::defaultBundleDir() {
    std::error_code ec;
    // /proc/self/exe names the running executable on Linux; when it cannot be read, the bundle is
    // looked for under the working folder.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec) / "bundle";
    return executable.parent_path() / "bundle";
}

std::filesystem::path Paths::defaultHomeDir() {
    const char* home = std::getenv("HOME");
    std::filesystem::path base;
    // An empty HOME counts as unset and falls through to the password entry, then to the working
    // folder; if that too fails the path is relative, and the constructor makes it absolute.
    if (home != nullptr && home[0] != '\0') {
        base = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        base = entry->pw_dir;
    } else {
        std::error_code ec;
        base = std::filesystem::current_path(ec);
    }
    return base / ".local" / "share" / "tower";
}

} // namespace platform
