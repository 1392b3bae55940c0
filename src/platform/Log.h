#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The game's diagnostic lines: info, warning and error lines go to stderr,
// or to a sink installed by a test. A warning is what the game expects and
// plays on through (the game server is not there); an error is a fault.
// Never hand it a secret. A line may carry texts from outside (server
// answers, file names): its control characters and bidi overrides are
// written as "%XX" a byte, so that such a text can neither start a line of
// its own, nor steer the terminal, nor turn the line around; any other
// character (Chinese text) stays as it is.
class Log {
  public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    // The text with every byte of a control character (below 0x20, 0x7F, and
    // U+0080-U+009F in UTF-8) and of a bidi override or isolate (U+202A-U+202E,
    // U+2066-U+2069) as "%XX".
    static std::string printable(std::string_view text);

    static void info(std::string_view line);
    static void warning(std::string_view line);
    static void error(std::string_view line);

    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace platform
