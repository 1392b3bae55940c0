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

void write(Log::Level level, std::string_view line) {
    std::lock_guard lock(logMutex());
    if (currentSink()) {
        currentSink()(level, line);
        return;
    }
    const char* tag = level == Log::Level::Error ? "error" : level == Log::Level::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(line.size()), line.data());
}

} // namespace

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
