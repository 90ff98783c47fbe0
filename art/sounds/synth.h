// A small additive synthesiser: sine voices with soft envelopes, filtered
// noise from a fixed-seed generator, and the conversion to 16-bit samples.
// Nothing here reads the clock or the C library's generator, so the same
// code always makes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sounds {

// A mono signal in [-1, 1] at the files' rate.
using Signal = std::vector<double>;

Signal silence(double seconds);

// The frequency of a note counted in semitones from A4 (440 Hz).
double note(int semitones_from_a4);

// How a voice swells and fades: a raised-cosine attack, an exponential decay
// while it holds, a raised-cosine release at its end. Soft edges mean no click.
struct Envelope {
    double attack = 0.01;   // s
    double release = 0.05;  // s
    double decay = 0.0;     // 1/s: amplitude falls as exp(-decay * t)
};

// A tone from `start` lasting `length` seconds whose pitch glides from
// `from_hz` to `to_hz` (exponentially), with overtones at the given relative
// amplitudes (the first is the fundamental). Added into `out`; when `wrap`
// the part past the end continues at the start, for a seamless loop.
struct Tone {
    double start = 0.0;   // s
    double length = 0.1;  // s
    double from_hz = 440.0;
    double to_hz = 440.0;
    double amplitude = 1.0;
    Envelope envelope;
    std::vector<double> overtones{1.0};
    double vibrato_hz = 0.0;     // slow pitch wobble
    double vibrato_depth = 0.0;  // fraction of the pitch
};
void add_tone(Signal& out, const Tone& tone, bool wrap = false);

// Noise through a resonant band-pass whose centre glides from `from_hz` to
// `to_hz`. The generator is the project's own, seeded by `seed`.
struct Noise {
    double start = 0.0;
    double length = 0.1;
    double from_hz = 500.0;
    double to_hz = 500.0;
    double amplitude = 1.0;
    double sharpness = 0.97;  // pole radius: closer to 1 is more tonal
    Envelope envelope;
    std::uint32_t seed = 1;
};
void add_noise(Signal& out, const Noise& noise);

// Scales the signal so that its largest magnitude is `peak` (of full scale).
void normalise(Signal& s, double peak);

// Rounds to 16-bit samples; `s` must already lie within [-1, 1].
std::vector<std::int16_t> to_pcm(const Signal& s);

// The bytes of a 16-bit mono PCM WAV file at the files' rate.
std::string wav_bytes(const std::vector<std::int16_t>& samples);

}  // namespace sounds
