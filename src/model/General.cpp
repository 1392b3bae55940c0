#include "model/General.h"

#include "model/ModelClock.h"
#include "model/ModelPort.h"

#include <cstdio>
#include <cstring>

namespace {
// The model's shared formatting buffers. Main thread only.
char messageBuffer[1024];
char timeBuffer[64];
char lineBuffer[1024];
} // namespace

void General::reportError(const char* file, const char* func, int line, const char* info) {
    std::tm t = ModelClock::get().localTime(ModelClock::get().now());
    std::snprintf(timeBuffer, sizeof timeBuffer, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);

    const char* path = file ? file : "";
    const char* slash = std::strrchr(path, '/');
    char baseName[128];
    std::snprintf(baseName, sizeof baseName, "%s", slash ? slash + 1 : path);

    std::snprintf(lineBuffer, sizeof lineBuffer, "%s | FILE: %s | FUNC: %s():%d  | INFO: %s", timeBuffer, baseName,
                  func ? func : "", line, info ? info : "");
    ModelPort::get().addDataErrorLine(lineBuffer);
}

void General::reportErrorf(const char* file, const char* func, int line, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(messageBuffer, sizeof messageBuffer, fmt, args);
    va_end(args);
    reportError(file, func, line, messageBuffer);
}
