#include "sounds.h"

#include <cstddef>

#include "synth.h"

namespace sounds {

using rerador::sound::Sound;

namespace {

// Semitones from A4 of the notes the sounds use.
constexpr int F2 = -28, G2 = -26, A2 = -24, C3 = -21, D3 = -19, E3 = -17, F3 = -16, G3 = -14;
constexpr int A3 = -12, B3 = -10, C4 = -9, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2;
constexpr int C5 = 3, D5 = 5, E5 = 7, EB4 = -6, F5 = 8, G5 = 10, A5 = 12, B5 = 14, C6 = 15;
constexpr int REST = -99;

// Brass-like and bell-like colours.
const std::vector<double> BRIGHT{1.0, 0.5, 0.3, 0.12};
const std::vector<double> ROUND{1.0, 0.3, 0.1};
const std::vector<double> PURE{1.0};

// A tone gliding from one pitch to another.
Tone glide_tone(double start, double length, double from_hz, double to_hz, double amplitude,
                const std::vector<double>& colour, Envelope envelope)
{
    Tone t;
    t.start = start;
    t.length = length;
    t.from_hz = from_hz;
    t.to_hz = to_hz;
    t.amplitude = amplitude;
    t.overtones = colour;
    t.envelope = envelope;
    return t;
}

Tone note_tone(int semitone, double start, double length, double amplitude,
               const std::vector<double>& colour, Envelope envelope)
{
    return glide_tone(start, length, note(semitone), note(semitone), amplitude, colour, envelope);
}

// Noise in a band gliding from one centre to another, from the start.
Noise band_noise(double length, double from_hz, double to_hz, double amplitude, Envelope envelope,
                 std::uint32_t seed)
{
    Noise n;
    n.length = length;
    n.from_hz = from_hz;
    n.to_hz = to_hz;
    n.amplitude = amplitude;
    n.envelope = envelope;
    n.seed = seed;
    return n;
}

// A run of notes, one after another, each ringing on past the next start.
void add_melody(Signal& s, std::initializer_list<int> notes, double start, double step, double ring,
                const std::vector<double>& colour, Envelope envelope)
{
    double at = start;
    for (int n : notes) {
        add_tone(s, note_tone(n, at, ring, 1.0, colour, envelope));
        at += step;
    }
}

// A short slosh: water noise rising in pitch over a wobbling low tone.
Signal fill()
{
    Signal s = silence(0.30);
    add_noise(s, band_noise(0.30, 400.0, 900.0, 6.0, {0.03, 0.12, 4.0}, 11));
    // Its pitch is outside the music's scale: heard over it.
    Tone gurgle = glide_tone(0.0, 0.30, 370.0, 370.0, 0.5, PURE, {0.03, 0.12, 6.0});
    gurgle.vibrato_hz = 18.0;
    gurgle.vibrato_depth = 0.08;
    add_tone(s, gurgle);
    return s;
}

// A pour: a steady low stream that sinks as the bucket empties.
Signal pour()
{
    Signal s = silence(0.55);
    add_noise(s, band_noise(0.55, 250.0, 250.0, 5.0, {0.05, 0.2, 1.0}, 23));
    add_tone(s, glide_tone(0.0, 0.55, 260.0, 200.0, 0.6, ROUND, {0.05, 0.2, 2.0}));
    return s;
}

// A bite: a short low chomp.
Signal bite()
{
    Signal s = silence(0.14);
    add_tone(s, glide_tone(0.0, 0.14, 170.0, 140.0, 1.0, {1.0, 0.6, 0.3}, {0.005, 0.05, 18.0}));
    return s;
}

// The troll's gulp: two swallows falling in pitch.
Signal meal()
{
    Signal s = silence(0.62);
    add_tone(s, glide_tone(0.0, 0.22, 480.0, 170.0, 1.0, ROUND, {0.02, 0.08, 3.0}));
    add_tone(s, glide_tone(0.30, 0.32, 380.0, 120.0, 1.0, ROUND, {0.02, 0.08, 3.0}));
    return s;
}

// A clunk: a low thud with a brief metallic ring.
Signal dump_switch()
{
    Signal s = silence(0.32);
    add_tone(s, glide_tone(0.0, 0.32, 110.0, 85.0, 1.0, PURE, {0.004, 0.1, 10.0}));
    add_tone(s, glide_tone(0.0, 0.32, 700.0, 700.0, 0.3, {1.0, 0.0, 0.4}, {0.004, 0.1, 22.0}));
    return s;
}

// A soft, short tick.
Signal dump_tick()
{
    Signal s = silence(0.06);
    add_tone(s, glide_tone(0.0, 0.06, 2000.0, 2000.0, 1.0, PURE, {0.003, 0.03, 40.0}));
    return s;
}

// One period of the low-air warning: a high beep, then quiet until the next.
Signal low_air()
{
    Signal s = silence(0.45);
    add_tone(s, note_tone(B5, 0.0, 0.12, 1.0, PURE, {0.01, 0.03, 0.0}));
    return s;
}

// One period of the low-energy warning: two lower beeps, then quiet.
Signal low_energy()
{
    Signal s = silence(0.70);
    add_tone(s, note_tone(D5, 0.0, 0.09, 1.0, ROUND, {0.01, 0.03, 0.0}));
    add_tone(s, note_tone(D5, 0.15, 0.09, 1.0, ROUND, {0.01, 0.03, 0.0}));
    return s;
}

// The unlock fanfare: a rising arpeggio that lands on a held chord.
Signal unlock()
{
    Signal s = silence(1.0);
    add_melody(s, {C5, E5, G5}, 0.0, 0.12, 0.2, BRIGHT, {0.01, 0.06, 2.0});
    for (int n : {E5, G5, C6}) {
        add_tone(s, note_tone(n, 0.36, 0.64, n == C6 ? 1.0 : 0.5, BRIGHT, {0.02, 0.3, 1.5}));
    }
    return s;
}

// A wave fired: a falling zap with a breath of noise.
Signal fire()
{
    Signal s = silence(0.38);
    add_tone(s, glide_tone(0.0, 0.38, 1400.0, 350.0, 1.0, ROUND, {0.005, 0.1, 5.0}));
    Noise breath = band_noise(0.2, 2500.0, 800.0, 1.0, {0.005, 0.1, 8.0}, 37);
    breath.sharpness = 0.9;
    add_noise(s, breath);
    return s;
}

// The target hit: a bright bell over a soft thump.
Signal hit()
{
    Signal s = silence(0.8);
    Tone bell = note_tone(G5 + 12, 0.0, 0.8, 1.0, {1.0, 0.0, 0.25}, {0.004, 0.2, 4.5});
    add_tone(s, bell);
    Tone partial = bell;  // the bell's inharmonic shimmer
    partial.from_hz = partial.to_hz = bell.from_hz * 2.76;
    partial.amplitude = 0.2;
    partial.overtones = PURE;
    partial.envelope.decay = 9.0;
    add_tone(s, partial);
    add_tone(s, glide_tone(0.0, 0.15, 150.0, 80.0, 0.5, PURE, {0.004, 0.06, 15.0}));
    return s;
}

// Victory: an arpeggio up to a bright major chord.
Signal victory()
{
    Signal s = silence(1.8);
    add_melody(s, {G4, C5, E5, G5}, 0.0, 0.15, 0.3, BRIGHT, {0.01, 0.1, 2.0});
    for (int n : {C5, E5, G5, C6}) {
        add_tone(s, note_tone(n, 0.6, 1.2, 0.45, BRIGHT, {0.03, 0.6, 0.8}));
    }
    return s;
}

// Defeat: three falling notes, then a low minor chord fading out.
Signal defeat()
{
    Signal s = silence(2.0);
    add_melody(s, {G4, EB4, C4}, 0.0, 0.4, 0.5, ROUND, {0.02, 0.15, 1.0});
    for (int n : {C3, EB4 - 12, G3}) {
        add_tone(s, note_tone(n, 1.2, 0.8, 0.5, ROUND, {0.05, 0.5, 1.0}));
    }
    return s;
}

// Leaving: a gentle descent, resolved.
Signal leave()
{
    Signal s = silence(1.1);
    add_melody(s, {E5, C5, G4}, 0.0, 0.3, 0.45, ROUND, {0.02, 0.2, 2.0});
    add_tone(s, note_tone(C4, 0.6, 0.5, 0.6, ROUND, {0.05, 0.3, 1.0}));
    return s;
}

// ---- Music ----

constexpr double BAR = 2.0;  // s: one chord
constexpr int BARS_PER_ROUND = 4;
constexpr int ROUNDS = 4;  // 4 x 4 x 2 s = 32 s
constexpr int NOTES_PER_BAR = 4;

struct Chord {
    int bass;
    int pad[3];
};
// C, A minor, F, G: a calm, familiar turn.
constexpr Chord CHORDS[BARS_PER_ROUND] = {
    {C3, {E3, G3, C4}},
    {A2, {E3, A3, C4}},
    {F2, {F3, A3, C4}},
    {G2, {D3, G3, B3}},
};
// Two phrases over the four chords, four notes a bar.
constexpr int PHRASE_A[BARS_PER_ROUND][NOTES_PER_BAR] = {
    {E5, G5, C5, G5}, {A5, E5, C5, E5}, {F5, A5, C6, A5}, {G5, D5, B5, G5}};
constexpr int PHRASE_B[BARS_PER_ROUND][NOTES_PER_BAR] = {
    {C5, REST, E5, D5}, {C5, A4, E4, A4}, {F4, A4, C5, D5}, {B4, D5, G5, REST}};

// The phrase of each round; the last round rests on every other note.
const int (*phrase_of(int round))[NOTES_PER_BAR]
{
    return round % 2 == 0 ? PHRASE_A : PHRASE_B;
}

// Everything is written around a circle: a voice that rings past the end
// goes on at the start, so the loop's two ends meet without a step.
Signal music()
{
    Signal s = silence(BAR * BARS_PER_ROUND * ROUNDS);
    const double note_step = BAR / NOTES_PER_BAR;
    for (int round = 0; round < ROUNDS; ++round) {
        for (int bar = 0; bar < BARS_PER_ROUND; ++bar) {
            const double at = (round * BARS_PER_ROUND + bar) * BAR;
            const Chord& c = CHORDS[bar];
            Tone pad = note_tone(c.bass, at, BAR + 0.6, 0.25, ROUND, {0.6, 0.9, 0.0});
            add_tone(s, pad, true);
            for (int n : c.pad) {
                pad = note_tone(n, at, BAR + 0.6, 0.18, ROUND, {0.8, 0.9, 0.0});
                pad.vibrato_hz = 4.5;
                pad.vibrato_depth = 0.002;
                add_tone(s, pad, true);
            }
            for (int k = 0; k < NOTES_PER_BAR; ++k) {
                const int n = phrase_of(round)[bar][k];
                const bool thinned = round == ROUNDS - 1 && k % 2 == 1;
                if (n == REST || thinned) {
                    continue;
                }
                add_tone(s, note_tone(n, at + k * note_step, 1.2, 0.3, ROUND, {0.01, 0.3, 2.5}),
                         true);
            }
        }
    }
    return s;
}

struct Recipe {
    Signal (*make)();
    double peak;
};

// In the order of Sound.
const Recipe RECIPES[rerador::sound::SOUND_COUNT] = {
    {fill, EFFECT_PEAK},    {pour, EFFECT_PEAK},        {bite, EFFECT_PEAK},
    {meal, EFFECT_PEAK},    {dump_switch, EFFECT_PEAK}, {dump_tick, TICK_PEAK},
    {low_air, EFFECT_PEAK}, {low_energy, EFFECT_PEAK},  {unlock, EFFECT_PEAK},
    {fire, EFFECT_PEAK},    {hit, EFFECT_PEAK},         {victory, EFFECT_PEAK},
    {defeat, EFFECT_PEAK},  {leave, EFFECT_PEAK},       {music, MUSIC_PEAK},
};

}  // namespace

std::vector<std::int16_t> render(Sound sound)
{
    const Recipe& d = RECIPES[static_cast<std::size_t>(sound)];
    Signal s = d.make();
    normalise(s, d.peak);
    return to_pcm(s);
}

}  // namespace sounds
