#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// A small mono synthesiser: struck tones, sweeps, hums and clicks mixed
// into one buffer, written as 16-bit PCM WAV. A looping buffer wraps the
// tails of its last notes round to its start, so the loop has no seam.
class Synth {
  public:
    Synth(int rate, double seconds, bool loop);

    // A struck note: a quick attack and a decay; `brightness` adds overtones.
    void tone(double start, double length, double frequency, double amplitude, double brightness = 0.3);
    // A tone gliding from one frequency to another.
    void sweep(double start, double length, double from, double to, double amplitude);
    // A steady tone with a slow swell and a wobble, like a motor.
    void hum(double start, double length, double frequency, double amplitude, double wobble);
    // A short burst of noise, as a click.
    void click(double start, double length, double amplitude);

    static double noteFrequency(int midiNote);

    // The mix scaled so that its loudest sample reaches `peak` (0 to 1) of full scale.
    std::vector<std::int16_t> pcm(double peak) const;
    bool writeWav(const std::filesystem::path& file, double peak) const;

  private:
    void add(long index, double value);

    int rate_;
    bool loop_;
    std::vector<double> mix_;
};
