#include "ui/sdl/SdlUrlOpener.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <unistd.h>

namespace ui {

namespace {

// What SDL runs with the address, found in the search path as execlp finds it.
constexpr const char* kOpener = "xdg-open";

} // namespace

SdlUrlOpener::SdlUrlOpener(std::string searchPath) : searchPath_(std::move(searchPath)) {}

std::string SdlUrlOpener::environmentSearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "/bin:/usr/bin";
}

bool SdlUrlOpener::hasOpener() const {
    std::size_t start = 0;
    // Splits on ':' as a shell does: an empty entry (leading, trailing or doubled colon) stands
    // for ".". The loop ends only when start passes size(), so "a:" tries "a" and then ".", and ""
    // tries "." alone.
    while (start <= searchPath_.size()) {
        std::size_t end = searchPath_.find(':', start);
        if (end == std::string::npos) end = searchPath_.size();
        std::string folder = searchPath_.substr(start, end - start);
        std::filesystem::path file = std::filesystem::path(folder.empty() ? "." : folder) / kOpener;
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool SdlUrlOpener::canOpenURL(const std::string& url) {
    return (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) && hasOpener();
}

bool SdlUrlOpener::openURL(const std::string& url) {
    return canOpenURL(url) && SDL_OpenURL(url.c_str()) == 0;
}

} // namespace ui
