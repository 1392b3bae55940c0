#pragma once

#include "platform/Log.h"

#include <string>
#include <vector>

// Collects the log lines written while it lives.
class LogCapture {
  public:
    LogCapture() {
        previous_ = platform::Log::setSink([this](platform::Log::Level level, std::string_view line) {
            (level == platform::Log::Level::Error     ? errors
             : level == platform::Log::Level::Warning ? warnings
                                                      : infos)
                .emplace_back(line);
        });
    }
    ~LogCapture() { platform::Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string allText() const {
        std::string text;
        for (const auto& line : errors)
            text += line + "\n";
        for (const auto& line : warnings)
            text += line + "\n";
        for (const auto& line : infos)
            text += line + "\n";
        return text;
    }

    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    std::vector<std::string> infos;

  private:
    platform::Log::Sink previous_;
};
