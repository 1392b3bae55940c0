/*
 * Formats a printf-style behaviour record into a 1024-byte buffer and hands the text to the model
 * port.
 */
#include "model/BehaviourLog.h"

#include "model/ModelPort.h"

#include <cstdarg>
#include <cstdio>

void BehaviourLog::write(const char* fmt, ...) {
    char record[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(record, sizeof record, fmt, args);
    va_end(args);
    ModelPort::get().writeBehaviourLog(record);
}
