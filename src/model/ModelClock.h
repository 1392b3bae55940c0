#pragma once

#include <cstdint>
#include <ctime>

// Where the model reads the time. The default reads the system clock; the
// controller installs one over the game clock and tests a manual one.
class ModelClock {
public:
    virtual ~ModelClock() = default;

    // Seconds since 1970.
    virtual int64_t now() const;
    // The local calendar parts of a moment (seconds since 1970).
    virtual std::tm localTime(int64_t t) const;
    // Processor clock ticks since start; only mixed into the random seed.
    virtual long ticks() const;

    static ModelClock& get();
    static void install(ModelClock* clock);
};

// A clock that stands still until told to move, with a fixed offset from
// UTC for local time. Used by headless runs and tests.
class ManualModelClock : public ModelClock {
public:
    explicit ManualModelClock(int64_t start = 1700000000, int utcOffsetSeconds = 8 * 3600)
        : now_(start), offset_(utcOffsetSeconds) {}
    int64_t now() const override { return now_; }
    std::tm localTime(int64_t t) const override;
    long ticks() const override { return 0; }

    void set(int64_t t) { now_ = t; }
    void advance(int64_t seconds) { now_ += seconds; }
    void setUtcOffset(int seconds) { offset_ = seconds; }
    int utcOffset() const { return offset_; }

private:
    int64_t now_;
    int offset_;
};
