#include "shell/StandardErrorFilter.h"

#include <cstring>

namespace {

// The stream the filter replaced; none while the filter is not in place.
FILE* previous = nullptr;

ssize_t filteredWrite(void* cookie, const char* bytes, size_t size) {
    auto* target = static_cast<FILE*>(cookie);
    // A dropped write counts as written: glibc marks a stream whose write
    // returns 0 as failed, and later lines would be lost.
    if (StandardErrorFilter::drops(bytes, size)) return static_cast<ssize_t>(size);
    size_t written = std::fwrite(bytes, 1, size, target);
    std::fflush(target);
    return written == 0 && size > 0 ? -1 : static_cast<ssize_t>(written);
}

} // namespace

bool StandardErrorFilter::drops(const char* bytes, std::size_t size) {
    std::size_t prefix = std::strlen(kDroppedPrefix);
    return size >= prefix && std::memcmp(bytes, kDroppedPrefix, prefix) == 0;
}

bool StandardErrorFilter::install() {
    if (previous != nullptr) return true;
    cookie_io_functions_t functions{};
    functions.write = filteredWrite;
    FILE* filtered = fopencookie(stderr, "w", functions);
    if (filtered == nullptr) return false;
    std::setvbuf(filtered, nullptr, _IONBF, 0);
    previous = stderr;
    stderr = filtered;
    return true;
}

void StandardErrorFilter::uninstall() {
    if (previous == nullptr) return;
    FILE* filtered = stderr;
    stderr = previous;
    previous = nullptr;
    std::fclose(filtered);
}
