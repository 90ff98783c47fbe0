/*
 * Sums voices into a buffer of doubles and turns the result into the bytes of a WAV file. silence
 * fixes the length; add_tone and add_noise add onto what is there, so voices may overlap and their
 * sum may pass 1. normalise therefore belongs after the last voice and before to_pcm, which would
 * otherwise cut off the peaks.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

#include "art/fixed_random.h"
#include "sound/sound_list.h"

namespace sounds {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double A4_HZ = 440.0;
constexpr double SEMITONES_PER_OCTAVE = 12.0;
constexpr double RATE = rerador::sound::SOUND_RATE;
constexpr double FULL_SCALE = 32767.0;

// 0 to 1 with zero slope at both ends.
double raised_cosine(double x)
{
    return 0.5 - 0.5 * std::cos(PI * std::clamp(x, 0.0, 1.0));
}

// The decay runs from the voice's first sample, through attack and release too, and the factors
// multiply. When length is shorter than attack plus release, the two ramps overlap and full level
// is not reached.
double envelope_at(const Envelope& e, double t, double length)
{
    double level = std::exp(-e.decay * t);
    if (e.attack > 0.0 && t < e.attack) {
        level *= raised_cosine(t / e.attack);
    }
    const double left = length - t;
    if (e.release > 0.0 && left < e.release) {
        level *= raised_cosine(left / e.release);
    }
    return level;
}

// The glide's frequency at a fraction of the tone, exponential in pitch.
double glide(double from_hz, double to_hz, double fraction)
{
    // Equal steps of fraction give equal intervals: from 100 to 400 Hz the halfway point is 200,
    // not 250. Both frequencies must be above zero.
    return from_hz * std::pow(to_hz / from_hz, fraction);
}

void put_byte_le(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

double seconds_to_samples(double seconds)
{
    return std::round(seconds * RATE);
}

}  // namespace

Signal silence(double seconds)
{
    return Signal(static_cast<std::size_t>(seconds_to_samples(seconds)), 0.0);
}

double note(int semitones_from_a4)
{
    return A4_HZ * std::pow(2.0, semitones_from_a4 / SEMITONES_PER_OCTAVE);
}

void add_tone(Signal& out, const Tone& tone, bool wrap)
{
    const auto first = static_cast<long>(seconds_to_samples(tone.start));
    const auto count = static_cast<long>(seconds_to_samples(tone.length));
    const long size = static_cast<long>(out.size());
    double phase = 0.0;  // of the fundamental, in turns: continuous through the glide
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (wrap) {
            // A voice longer than the buffer laps it repeatedly. The buffer must not be empty
            // here, since size is the divisor.
            at %= size;
        } else if (at >= size) {
            break;
        }
        const double t = i / RATE;
        const double wobble = 1.0 + tone.vibrato_depth * std::sin(2.0 * PI * tone.vibrato_hz * t);
        const double hz = glide(tone.from_hz, tone.to_hz, static_cast<double>(i) / count) * wobble;
        double value = 0.0;
        for (std::size_t k = 0; k < tone.overtones.size(); ++k) {
            value += tone.overtones[k] * std::sin(2.0 * PI * phase * static_cast<double>(k + 1));
        }
        out[static_cast<std::size_t>(at)] +=
            tone.amplitude * envelope_at(tone.envelope, t, tone.length) * value;
        // Phase is accumulated because hz * t would give the wrong pitch while hz changes.
        // Dropping whole turns is inaudible, as each overtone runs at a whole multiple of the
        // phase.
        phase += hz / RATE;
        phase -= std::floor(phase);
    }
}

void add_noise(Signal& out, const Noise& noise)
{
    art::FixedRandom gen(noise.seed);
    const auto first = static_cast<long>(seconds_to_samples(noise.start));
    const auto count = static_cast<long>(seconds_to_samples(noise.length));
    const double r = noise.sharpness;
    double y1 = 0.0;
    double y2 = 0.0;
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at >= static_cast<long>(out.size())) {
            break;
        }
        // A two-pole resonator; (1 - r) keeps its gain near one at the centre.
        const double hz = glide(noise.from_hz, noise.to_hz, static_cast<double>(i) / count);
        // Recomputed for each sample so that the centre follows the glide. r must stay below 1: at
        // 1 the input factor is zero, and above it the feedback grows without limit.
        const double a1 = 2.0 * r * std::cos(2.0 * PI * hz / RATE);
        const double y = (1.0 - r) * gen.signed_unit() + a1 * y1 - r * r * y2;
        y2 = y1;
        y1 = y;
        const double t = i / RATE;
        out[static_cast<std::size_t>(at)] +=
            noise.amplitude * envelope_at(noise.envelope, t, noise.length) * y;
    }
}

void normalise(Signal& s, double peak)
{
    double largest = 0.0;
    for (double v : s) {
        largest = std::max(largest, std::abs(v));
    }
    // A silent signal stays as it is; scaling it would multiply zero by infinity and give NaN.
    if (largest == 0.0) {
        return;
    }
    for (double& v : s) {
        v *= peak / largest;
    }
}

std::vector<std::int16_t> to_pcm(const Signal& s)
{
    std::vector<std::int16_t> pcm;
    pcm.reserve(s.size());
    for (double v : s) {
        // 0.7 becomes 22937 and -1.0 becomes -32767, so both signs have the same range.
        pcm.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * FULL_SCALE)));
    }
    return pcm;
}

std::string wav_bytes(const std::vector<std::int16_t>& samples)
{
    constexpr std::uint32_t FMT_SIZE = 16;
    constexpr std::uint32_t PCM = 1;
    constexpr std::uint32_t CHANNELS = 1;
    constexpr std::uint32_t BYTES_PER_SAMPLE = rerador::sound::SOUND_BITS / 8;
    // The RIFF size leaves out its own 8-byte chunk header: 4 for WAVE, 8 + 16 for the format
    // chunk and 8 for the data chunk's header make 36.
    constexpr std::uint32_t HEADER_AFTER_RIFF_SIZE = 4 + 8 + FMT_SIZE + 8;
    const auto data_size = static_cast<std::uint32_t>(samples.size() * BYTES_PER_SAMPLE);
    std::string out;
    out += "RIFF";
    put_byte_le(out, HEADER_AFTER_RIFF_SIZE + data_size, 4);
    out += "WAVEfmt ";
    put_byte_le(out, FMT_SIZE, 4);
    put_byte_le(out, PCM, 2);
    put_byte_le(out, CHANNELS, 2);
    put_byte_le(out, rerador::sound::SOUND_RATE, 4);
    put_byte_le(out, rerador::sound::SOUND_RATE * BYTES_PER_SAMPLE * CHANNELS, 4);
    put_byte_le(out, BYTES_PER_SAMPLE * CHANNELS, 2);
    put_byte_le(out, rerador::sound::SOUND_BITS, 2);
    out += "data";
    put_byte_le(out, data_size, 4);
    for (std::int16_t v : samples) {
        // The cast keeps the bit pattern: -2 becomes 0xFFFE, stored as FE FF.
        put_byte_le(out, static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

}  // namespace sounds
