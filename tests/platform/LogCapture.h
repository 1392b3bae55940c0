#pragma once

#include "platform/Log.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Collects the log lines written while it lives. The game writes lines from
// any thread (the table loader, the save writer, the downloads) while a test
// reads them on its own: every read takes the lines as they are at that
// moment, under the capture's lock, and hands back a copy. To walk or count
// the lines, take one snapshot() and walk that.
class LogCapture {
  public:
    // The lines of one level, in the order they were written.
    class Lines {
      public:
        explicit Lines(std::mutex& mutex) : mutex_(mutex) {}
        Lines(const Lines&) = delete;
        Lines& operator=(const Lines&) = delete;

        std::vector<std::string> snapshot() const {
            std::lock_guard lock(mutex_);
            return lines_;
        }
        std::size_t size() const {
            std::lock_guard lock(mutex_);
            return lines_.size();
        }
        bool empty() const { return size() == 0; }
        // A copy of the line; past the end throws, as vector::at does.
        std::string operator[](std::size_t i) const {
            std::lock_guard lock(mutex_);
            return lines_.at(i);
        }
        std::string back() const {
            std::lock_guard lock(mutex_);
            return lines_.at(lines_.size() - 1);
        }
        void clear() {
            std::lock_guard lock(mutex_);
            lines_.clear();
        }

      private:
        friend class LogCapture;
        void add(std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        }
        void appendTo(std::string& text) const {
            for (const auto& line : lines_)
                text.append(line).append("\n");
        }

        std::mutex& mutex_;
        std::vector<std::string> lines_;
    };

    LogCapture() {
        previous_ = platform::Log::setSink([this](platform::Log::Level level, std::string_view line) {
            (level == platform::Log::Level::Error     ? errors
             : level == platform::Log::Level::Warning ? warnings
                                                      : infos)
                .add(line);
        });
    }
    // Once the sink is put back no writer is inside this one: the log calls
    // its sink under its own lock.
    ~LogCapture() { platform::Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string allText() const {
        std::lock_guard lock(mutex_);
        std::string text;
        errors.appendTo(text);
        warnings.appendTo(text);
        infos.appendTo(text);
        return text;
    }

  private:
    mutable std::mutex mutex_; // before the lines, which hold it

  public:
    Lines errors{mutex_};
    Lines warnings{mutex_};
    Lines infos{mutex_};

  private:
    platform::Log::Sink previous_;
};
