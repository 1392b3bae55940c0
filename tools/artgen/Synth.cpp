/*
 * Renders simple sounds into one buffer of doubles and writes it out as mono 16-bit PCM WAV. Each
 * generator (tone, sweep, hum and click) turns its start and length into sample indices and sums
 * its samples into mix_ through add(). add() either drops indices outside the buffer or, in a
 * looping Synth, wraps them round. Nothing is clipped while mixing: pcm() rescales the finished
 * mix to the requested peak, so callers can stack sounds freely and call writeWav once everything
 * is added.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr double kTwoPi = 2 * M_PI;

// Fades the first and last moments of a sound so it starts and stops without a click.
double edges(double t, double length, double attack, double release) {
    // Ramps linearly from 0 to 1 over attack, then falls linearly to 0 over release. For example,
    // tone's 0.004 s attack at 44100 Hz covers about 176 samples.
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1;
}

} // namespace

// The buffer starts as silence, lround(rate × seconds) samples long, for example 44100 × 0.4 =
// 17640.
Synth::Synth(int rate, double seconds, bool loop)
    : rate_(rate), loop_(loop), mix_(static_cast<std::size_t>(std::lround(rate * seconds)), 0.0) {}

double Synth::noteFrequency(int midiNote) {
    // Uses equal temperament with note 69 at 440 Hz, so note 60 gives 440 × 2^(−9/12) ≈ 261.6 Hz.
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

void Synth::add(long index, double value) {
    const long size = static_cast<long>(mix_.size());
    // Wrapping puts an index past the end back near the start, so 16.1 s in a 16 s loop lands at
    // 0.1 s. Without looping, such samples fail the range check and are lost.
    if (loop_) index %= size;
    if (index >= 0 && index < size) mix_[static_cast<std::size_t>(index)] += value;
}

void Synth::tone(double start, double length, double frequency, double amplitude, double brightness) {
    const long first = std::lround(start * rate_), count = std::lround(length * rate_);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // exp(−4t/length) decays the note to e^−4, under 2% of its starting level, by its end;
        // edges removes the clicks at both ends.
        const double envelope = edges(t, length, 0.004, 0.01) * std::exp(-4.0 * t / length);
        const double phase = kTwoPi * frequency * t;
        // brightness weights the second harmonic and its square weights the third, so a brightness
        // of 0.3 gives them 0.3 and 0.09.
        const double wave = std::sin(phase) + brightness * std::sin(2 * phase) +
                            brightness * brightness * std::sin(3 * phase);
        add(first + i, amplitude * envelope * wave);
    }
}

void Synth::sweep(double start, double length, double from, double to, double amplitude) {
    const long first = std::lround(start * rate_), count = std::lround(length * rate_);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // Phase is accumulated from the current frequency rather than computed as frequency × t,
        // so the wave stays continuous while the pitch glides linearly from `from` to `to`.
        phase += kTwoPi * (from + (to - from) * t / length) / rate_;
        add(first + i,
            amplitude * edges(t, length, 0.005, 0.03) * (std::sin(phase) + 0.25 * std::sin(2 * phase)));
    }
}

void Synth::hum(double start, double length, double frequency, double amplitude, double wobble) {
    const long first = std::lround(start * rate_), count = std::lround(length * rate_);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double phase = kTwoPi * frequency * t;
        // The volume wobbles at 6 Hz between 1 − 2·wobble and 1, for example between 0.4 and 1
        // when wobble is 0.3.
        const double swell = edges(t, length, 0.15, 0.2) * (1 - wobble + wobble * std::sin(kTwoPi * 6 * t));
        add(first + i,
            amplitude * swell * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.2 * std::sin(3 * phase)));
    }
}

void Synth::click(double start, double length, double amplitude) {
    const long first = std::lround(start * rate_), count = std::lround(length * rate_);
    // A fixed seed makes every click the same noise on every run, so the output files are
    // repeatable.
    std::uint32_t seed = 12345;
    for (long i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // Takes the top 24 bits of the linear congruential state and maps them to [−1, 1). The
        // burst then fades by exp(−6 i/count).
        const double noise = static_cast<double>(seed >> 8) / (1u << 24) * 2 - 1;
        add(first + i, amplitude * noise * std::exp(-6.0 * i / count));
    }
}

std::vector<std::int16_t> Synth::pcm(double peak) const {
    double loudest = 0;
    for (double sample : mix_)
        loudest = std::max(loudest, std::abs(sample));
    // A silent mix gives a scale of 0 and all-zero samples instead of a division by zero. For
    // example, a loudest sample of 2.0 with peak 0.7 gives scale ≈ 11468, so 2.0 becomes 22937.
    const double scale = loudest > 0 ? peak * 32767 / loudest : 0;
    std::vector<std::int16_t> samples;
    samples.reserve(mix_.size());
    for (double sample : mix_) {
        samples.push_back(
            static_cast<std::int16_t>(std::clamp(std::lround(sample * scale), -32767L, 32767L)));
    }
    return samples;
}

bool Synth::writeWav(const std::filesystem::path& file, double peak) const {
    const auto samples = pcm(peak);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Little-endian fields, whatever the machine.
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // sample data.
    put(36 + dataBytes, 4);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    put(16, 4);                                    // format block size
    put(1, 2);                                     // PCM
    put(1, 2);                                     // mono
    put(static_cast<std::uint32_t>(rate_), 4);     // samples per second
    put(static_cast<std::uint32_t>(rate_) * 2, 4); // bytes per second
    put(2, 2);                                     // bytes per frame
    put(16, 2);                                    // bits per sample
    out.write("data", 4);
    put(dataBytes, 4);
    for (std::int16_t sample : samples)
        put(static_cast<std::uint16_t>(sample), 2);
    // Returns the stream's state after flushing, which is false if the file could not be opened or
    // any byte failed to write.
    return static_cast<bool>(out.flush());
}
