#include "platform/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

Log::Sink& currentSink() {
    static Log::Sink sink;
    return sink;
}

// The bytes of the character at `at` that a terminal would obey rather than
// show: a control character (C0, DEL, or C1 in UTF-8, such as the 8-bit CSI
// "\xC2\x9B") or a bidi override or isolate (U+202A-U+202E, U+2066-U+2069)
// that turns the text after it around. 0 for any other character.
std::size_t unprintableLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    unsigned char c = byte(at);
    if (c < 0x20 || c == 0x7f) return 1;
    if (c == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) return 2;
    if (c == 0xE2 && byte(at + 1) == 0x80 && byte(at + 2) >= 0xAA && byte(at + 2) <= 0xAE) return 3;
    if (c == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) >= 0xA6 && byte(at + 2) <= 0xA9) return 3;
    return 0;
}

bool isPrintable(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at)
        if (unprintableLength(text, at) != 0) return false;
    return true;
}

void write(Log::Level level, std::string_view raw) {
    std::string escaped;
    std::string_view line = raw;
    if (!isPrintable(raw)) line = escaped = Log::printable(raw);
    std::lock_guard lock(logMutex());
    if (currentSink()) {
        currentSink()(level, line);
        return;
    }
    const char* tag = level == Log::Level::Error ? "error" : level == Log::Level::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(line.size()), line.data());
}

} // namespace

std::string Log::printable(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = unprintableLength(text, at);
        if (length == 0) {
            out += text[at++];
            continue;
        }
        for (std::size_t end = at + length; at < end; ++at) {
            auto c = static_cast<unsigned char>(text[at]);
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

void Log::info(std::string_view line) {
    write(Level::Info, line);
}

void Log::warning(std::string_view line) {
    write(Level::Warning, line);
}

void Log::error(std::string_view line) {
    write(Level::Error, line);
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    return std::exchange(currentSink(), std::move(sink));
}

} // namespace platform
