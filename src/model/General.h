#pragma once

#include <cstdarg>

// The model's global services. Grows with the tower's records.
class General {
public:
    // Builds one error line "<local time> | FILE: <base name> | FUNC: <func>():<line>  | INFO: <info>"
    // (cut at 1023 bytes) and hands it to the model port.
    static void reportError(const char* file, const char* func, int line, const char* info);
    // Formats the message into the shared message buffer (cut at 1023 bytes), then reports it.
    static void reportErrorf(const char* file, const char* func, int line, const char* fmt, ...)
        __attribute__((format(printf, 4, 5)));
};
