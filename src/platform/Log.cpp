#include "platform/Log.h"

#include <algorithm>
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

bool isControl(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c < 0x20 || c == 0x7f;
}

void write(Log::Level level, std::string_view raw) {
    std::string escaped;
    std::string_view line = raw;
    if (std::any_of(raw.begin(), raw.end(), isControl)) line = escaped = Log::printable(raw);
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
    for (char ch : text) {
        if (isControl(ch)) {
            auto c = static_cast<unsigned char>(ch);
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        } else {
            out += ch;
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
