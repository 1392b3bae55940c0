/*
 * Synthesises the game's sound effects and its background loop, and writes each one as a WAV file
 * under the directory given at construction. Each effect is a name, a length in seconds and a
 * lambda that places tones, sweeps, hums and clicks into a fresh Synth. effects() plays the list
 * in order into 44.1 kHz buffers, and music() builds one looping 22.05 kHz buffer from bass,
 * arpeggio and melody. sounds_ counts each file written, and writing stops at the first file that
 * fails.
 */
#include "SoundArt.h"

#include "Synth.h"

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Effects use the higher rate. The 16 second loop uses half of it, so its buffer holds 16 × 22050
// = 352800 samples.
constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 22050;
// These are fractions of full scale handed to writeWav, which scales each mix so its loudest
// sample lands exactly there; the music is kept quieter than the effects.
constexpr double kEffectPeak = 0.7;
constexpr double kMusicPeak = 0.45;

double note(int midi) {
    return Synth::noteFrequency(midi);
}

// Notes by name, octave 4 around middle C.
enum Note {
    // The values are MIDI numbers, so a step of 1 is a semitone and 12 is an octave: C5 = 72 is C4
    // + 12.
    C4 = 60,
    D4 = 62,
    E4 = 64,
    F4 = 65,
    G4 = 67,
    A4 = 69,
    B4 = 71,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    E6 = 88,
    G6 = 91,
    C7 = 96
};

// seconds fixes the length of the non-looping buffer, so anything a lambda places after that time
// is dropped rather than lengthening the sound.
struct Effect {
    const char* name;
    double seconds;
    std::function<void(Synth&)> play;
};

// Built once on the first call and kept for the rest of the program.
const std::vector<Effect>& effectList() {
    static const std::vector<Effect> effects = {
        {"boxOpen.wav", 0.4,
         [](Synth& s) {
             s.tone(0.00, 0.2, note(C5), 1, 0.4);
             s.tone(0.07, 0.2, note(E5), 1, 0.4);
             s.tone(0.14, 0.25, note(G5), 1, 0.4);
         }},
        {"buttonClick.wav", 0.06,
         [](Synth& s) {
             s.click(0, 0.012, 0.4);
             s.tone(0, 0.05, 1800, 1, 0.1);
         }},
        {"coinsChange.wav", 0.42,
         [](Synth& s) {
             s.tone(0.00, 0.1, note(B5), 0.8, 0.5);
             s.tone(0.08, 0.34, note(E6), 1, 0.5);
         }},
        {"congrats.wav", 1.0,
         [](Synth& s) {
             s.tone(0.00, 0.15, note(C5), 1, 0.4);
             s.tone(0.12, 0.15, note(E5), 1, 0.4);
             s.tone(0.24, 0.15, note(G5), 1, 0.4);
             // The four-note chord starts at 0.36 s and lasts 0.64 s, so it ends exactly at the
             // effect's 1.0 s length.
             for (int n : {C5, E5, G5, C6})
                 s.tone(0.36, 0.64, note(n), 0.7, 0.3);
         }},
        {"elevatorMoving.wav", 1.2, [](Synth& s) { s.hum(0, 1.2, 110, 1, 0.3); }},
        {"elevatorStart.wav", 0.8,
         [](Synth& s) {
             s.tone(0, 0.8, 880, 1, 0.15);
             s.tone(0, 0.5, 880 * 2.76, 0.25, 0); // the bell's off-key ring
         }},
        {"fireCitizens.wav", 0.5,
         [](Synth& s) {
             s.tone(0.00, 0.22, note(G4), 1, 0.5);
             s.tone(0.12, 0.22, note(E4), 1, 0.5);
             s.tone(0.24, 0.26, note(C4), 1, 0.5);
         }},
        {"hireCitizenSuc.wav", 0.55,
         [](Synth& s) {
             s.tone(0.0, 0.2, note(C5), 1, 0.3);
             s.tone(0.1, 0.2, note(E5), 1, 0.3);
             s.tone(0.2, 0.2, note(G5), 1, 0.3);
             s.tone(0.3, 0.25, note(C6), 1, 0.3);
         }},
        {"makeOrder.wav", 0.25,
         [](Synth& s) {
             s.tone(0.0, 0.1, note(A4), 1, 0.4);
             s.tone(0.1, 0.15, note(D5), 1, 0.4);
         }},
        {"newFloor.wav", 0.9,
         [](Synth& s) {
             s.sweep(0, 0.3, 400, 800, 0.4);
             for (int n : {C4, E4, G4, C5})
                 s.tone(0.25, 0.65, note(n), 0.6, 0.3);
         }},
        {"orderFinished.wav", 0.46,
         [](Synth& s) {
             s.tone(0.00, 0.15, note(E5), 1, 0.4);
             s.tone(0.08, 0.15, note(G5), 1, 0.4);
             s.tone(0.16, 0.30, note(C6), 1, 0.4);
         }},
        {"speedUp.wav", 0.4, [](Synth& s) { s.sweep(0, 0.38, 300, 1500, 1); }},
        {"unlock.wav", 0.5,
         [](Synth& s) {
             s.click(0, 0.02, 0.6);
             s.sweep(0.02, 0.1, 600, 1200, 0.6);
             s.tone(0.12, 0.38, note(A5), 1, 0.3);
         }},
        {"vip.wav", 0.8,
         [](Synth& s) {
             const int notes[] = {C6, E6, G6, C7};
             for (int i = 0; i < 4; ++i)
                 s.tone(i * 0.05, 0.4, note(notes[i]), 0.8, 0.2);
             // Six sparkles alternate G6 and C7 every 80 ms from 0.25 s. The last one starts at
             // 0.65 s and would end at 0.95 s, so the 0.8 s buffer cuts its tail.
             for (int i = 0; i < 6; ++i)
                 s.tone(0.25 + i * 0.08, 0.3, note(i % 2 ? G6 : C7), 0.35, 0);
         }},
        {"visitorInElevator.wav", 0.7,
         [](Synth& s) {
             s.tone(0.0, 0.35, note(E5), 1, 0.2);
             s.tone(0.3, 0.4, note(C5), 1, 0.2);
         }},
    };
    return effects;
}

} // namespace

bool SoundArt::writeAll() {
    // && stops early, so if any effect fails to write, the music is not written.
    return effects() && music();
}

bool SoundArt::effects() {
    for (const auto& effect : effectList()) {
        // Each effect gets a new non-looping buffer, so nothing carries over from one effect to
        // the next.
        Synth synth(kEffectRate, effect.seconds, false);
        effect.play(synth);
        if (!synth.writeWav(dir_ / effect.name, kEffectPeak)) {
            std::cerr << "artgen: cannot write " << (dir_ / effect.name) << "\n";
            return false;
        }
        // Only counts files that were written successfully.
        ++sounds_;
    }
    return true;
}

bool SoundArt::music() {
    // Eight bars of four beats at 120 beats a minute: 16 seconds, looping.
    constexpr double kBeat = 0.5;
    // bass and chord hold MIDI numbers passed through note(), with one Bar for every four beats.
    struct Bar {
        int bass;
        int chord[3];
    };
    const Bar bars[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {43, {55, 59, 62}}};
    struct MelodyNote {
        double beat, beats;
        int note;
    };
    // beat is counted from the start of the loop, not the bar. For example, beat 30 at 0.5 s a
    // beat falls at 15 s.
    const MelodyNote melody[] = {{0, 1, E5},     {1, 1, G5},    {2, 1, A5},      {3, 1, G5},  {4, 1.5, E5},
                                 {5.5, 0.5, D5}, {6, 2, C5},    {8, 1, A4},      {9, 1, C5},  {10, 1, D5},
                                 {11, 1, C5},    {12, 1.5, D5}, {13.5, 0.5, E5}, {14, 2, D5}, {16, 1, E5},
                                 {17, 1, G5},    {18, 1.5, C6}, {19.5, 0.5, A5}, {20, 1, G5}, {21, 1, E5},
                                 {22, 2, A5},    {24, 1, F5},   {25, 1, E5},     {26, 1, D5}, {27, 1, A4},
                                 {28, 1, B4},    {29, 1, D5},   {30, 2, G4}};

    // 8 bars × 4 beats × 0.5 s = 16 s. The buffer loops, so any note running past the end wraps
    // round to the start.
    Synth synth(kMusicRate, std::size(bars) * 4 * kBeat, true);
    for (std::size_t bar = 0; bar < std::size(bars); ++bar) {
        const double start = bar * 4 * kBeat;
        for (int beat : {0, 2})
            synth.tone(start + beat * kBeat, 2 * kBeat, note(bars[bar].bass), 0.5, 0.2);
        // Picks the chord's low, middle, high and middle member on successive eighths. Each note
        // lasts a full beat, so every note overlaps the next one.
        static const int pattern[] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int eighth = 0; eighth < 8; ++eighth) {
            synth.tone(start + eighth * kBeat / 2, kBeat, note(bars[bar].chord[pattern[eighth]]), 0.16, 0.1);
        }
    }
    // Each note rings 0.2 s past its written length. The last one, at beat 30 for 2 beats, runs
    // from 15 s to 16.2 s, and its final 0.2 s wraps onto the opening of the loop.
    for (const auto& n : melody)
        synth.tone(n.beat * kBeat, n.beats * kBeat + 0.2, note(n.note), 0.45, 0.35);

    const auto file = dir_ / "backgroundMusic3.mp3";
    if (!synth.writeWav(file, kMusicPeak)) {
        std::cerr << "artgen: cannot write " << file << "\n";
        return false;
    }
    ++sounds_;
    return true;
}
