#pragma once

#include <functional>
#include <string_view>

namespace platform {

// The game's diagnostic lines: info and error lines go to stderr, or to a
// sink installed by a test. Never hand it a secret.
class Log {
  public:
    enum class Level { Info, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void info(std::string_view line);
    static void error(std::string_view line);

    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink setSink(Sink sink);
};

} // namespace platform
