#pragma once

#include <cstddef>
#include <cstdio>

// Keeps one kind of system log noise off standard error: every write whose
// bytes begin with "AssertMacros:" is dropped. The filter is a stream put in
// place of `stderr`, unbuffered so that each write reaches it whole, handing
// every other write to the stream it replaced. Output through std::cerr does
// not pass it; the game's own lines go through `stderr`.
class StandardErrorFilter {
  public:
    static constexpr const char* kDroppedPrefix = "AssertMacros:";

    // Puts the filter in place of `stderr` (once; later calls do nothing).
    // False when the stream cannot be made.
    static bool install();
    // Puts the stream it replaced back. For tests only.
    static void uninstall();

    // Whether a write of these bytes is dropped.
    static bool drops(const char* bytes, std::size_t size);
};
