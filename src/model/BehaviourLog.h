#pragma once

// Writes one behaviour record ("1001|2001|10|...") through the model port.
class BehaviourLog {
  public:
    // Formats the record (cut at 1023 bytes) and hands it on.
    static void write(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
};
