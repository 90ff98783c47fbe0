// The sound files the build made (the tests run in the data folder): the
// format the game loads, lengths, levels, soft edges, a pitch or length of
// their own, and a music loop whose ends meet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/sound_list.h"
#include "sound/wav_check.h"

using namespace rerador::sound;

namespace {

// The highest 16-bit sample counts as 1.0, so the lowest one, -32768, comes out a hair above it.
constexpr double FULL_SCALE = 32767.0;
constexpr double PI = 3.141592653589793;
// 8-bit WAV samples are unsigned around 128, so 0, 128 and 255 become -32768, 0 and 32512, which
// all fit in 16 bits.
constexpr int UNSIGNED_8_BIT_MIDDLE = 128;
constexpr int WIDEN_8_TO_16 = 256;

// Reads and checks a file as the game does, and gives its first channel as
// signed 16-bit samples (8-bit samples are widened).
bool read_wav(const std::string& path, WavFormat& f, std::vector<std::int16_t>& samples,
              std::string& error)
{
    std::string bytes;
    // The second call runs only once the bytes are read. On either failure the caller's samples
    // are left as they were and error tells why.
    if (!read_sound_file(path, bytes, error) || !check_wav(bytes, f, error)) {
        return false;
    }
    samples.clear();
    samples.reserve(f.frames);
    // Bytes in one frame, 2 for 16-bit mono. Stepping by whole frames is what skips any channel
    // after the first.
    const auto frame = static_cast<std::size_t>(f.channels * f.bits / 8);
    for (std::size_t i = 0; i < f.frames; ++i) {
        // Nothing here checks bounds: data_at and frames must have come from a check_wav that
        // accepted these same bytes. Reading as unsigned char keeps a low byte of 0x80 or more
        // from being sign-extended over the high one.
        const auto* at =
            reinterpret_cast<const unsigned char*>(bytes.data()) + f.data_at + i * frame;
        if (f.bits == 16) {
            // The low byte comes first: FF 7F gives 32767, and 00 80 gives 32768, which the cast
            // turns into -32768.
            samples.push_back(static_cast<std::int16_t>(at[0] | at[1] << 8));
        } else {
            samples.push_back(
                static_cast<std::int16_t>((at[0] - UNSIGNED_8_BIT_MIDDLE) * WIDEN_8_TO_16));
        }
    }
    return true;
}

struct Heard {
    std::string name;
    // Empty when the file could not be read.
    std::vector<std::int16_t> samples;
    double seconds = 0.0;
    double peak = 0.0;  // of full scale
    // Stays 0 for the music, which is never compared by pitch.
    double main_hz = 0.0;
};

double peak_of(const std::vector<std::int16_t>& s)
{
    // Worked out in int because the magnitude of -32768 does not fit in 16 bits. No samples give a
    // peak of 0.
    int largest = 0;
    for (std::int16_t v : s) {
        largest = std::max(largest, std::abs(static_cast<int>(v)));
    }
    return largest / FULL_SCALE;
}

// The strongest frequency, on a grid of quarter tones from 50 Hz to 6 kHz.
double main_frequency(const std::vector<std::int16_t>& s)
{
    double best_hz = 0.0;
    // Below any real power, so the first frequency wins even over silence. An empty or silent
    // sound thus gives 50 Hz and never 0, which the pitch ratio later divides by.
    double best_power = -1.0;
    // Each step multiplies by about 1.029, which makes 166 frequencies, and each one costs a full
    // pass over the samples.
    for (double hz = 50.0; hz < 6000.0; hz *= std::pow(2.0, 1.0 / 24.0)) {
        const double w = 2.0 * PI * hz / SOUND_RATE;
        const double coeff = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        // Goertzel's recurrence: a resonator tuned to w, whose last two states are enough to tell
        // how strongly the signal holds that frequency.
        for (std::int16_t v : s) {
            const double s0 = v + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared magnitude, without complex numbers. It grows with the sound's length, so it
        // ranks frequencies within one sound but not between sounds.
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > best_power) {
            best_power = power;
            best_hz = hz;
        }
    }
    return best_hz;
}

const std::vector<Heard>& all_heard()
{
    // Loaded once, on the first call, and shared by the tests. A file that fails to load is
    // therefore reported in whichever test asks first.
    static const std::vector<Heard> heard = [] {
        std::vector<Heard> out;
        for (const char* name : SOUND_FILES) {
            Heard h;
            h.name = name;
            WavFormat f;
            std::string error;
            if (!read_wav(name, f, h.samples, error)) {
                // The failure does not stop the loop. The entry is still added, with no samples,
                // so positions keep matching SOUND_FILES.
                ADD_FAILURE() << name << ": " << error;
            } else {
                EXPECT_EQ(f.channels, 1) << name;
                EXPECT_EQ(f.rate, SOUND_RATE) << name;
                EXPECT_EQ(f.bits, SOUND_BITS) << name;
            }
            h.seconds = static_cast<double>(h.samples.size()) / SOUND_RATE;
            h.peak = peak_of(h.samples);
            if (std::string(name) != file_of(Sound::music)) {
                h.main_hz = main_frequency(h.samples);
            }
            out.push_back(h);
        }
        return out;
    }();
    return heard;
}

const Heard& music()
{
    // Holds only while the values of Sound follow the order of SOUND_FILES.
    return all_heard()[static_cast<std::size_t>(Sound::music)];
}

}  // namespace

TEST(SoundFiles, EffectsAreShortLoudEnoughAndNeverClip)
{
    for (const Heard& h : all_heard()) {
        if (h.name == music().name) {
            continue;
        }
        EXPECT_GE(h.seconds, 0.03) << h.name;
        EXPECT_LE(h.seconds, 3.0) << h.name << ": an effect, not a piece";
        EXPECT_GT(h.peak, 0.25) << h.name << ": heard over the music";
        EXPECT_LT(h.peak, 0.9) << h.name << ": headroom below full scale";
        // Compared with the music's real peak, so making the music louder can fail an effect that
        // has not changed.
        EXPECT_GT(h.peak, music().peak) << h.name << ": the music stays under the effects";
    }
}

TEST(SoundFiles, EffectsStartAndEndInSilenceSoNoneClicks)
{
    constexpr double EDGE = 0.01;  // of full scale
    for (const Heard& h : all_heard()) {
        // front() and back() are undefined on an empty vector. A file that failed to load has
        // already been reported by all_heard().
        if (h.name == music().name || h.samples.empty()) {
            continue;
        }
        // One hundredth of full scale lets an edge sample reach 327 either way.
        EXPECT_LE(std::abs(h.samples.front()) / FULL_SCALE, EDGE) << h.name;
        EXPECT_LE(std::abs(h.samples.back()) / FULL_SCALE, EDGE) << h.name;
    }
}

// Two effects are told apart by pitch (a semitone or more) or by length (a
// tenth or more).
TEST(SoundFiles, EachEffectHasAPitchOrLengthOfItsOwn)
{
    const std::vector<Heard>& heard = all_heard();
    // About 1.059, two steps of the search grid, so effects on neighbouring steps still count as
    // the same pitch.
    const double semitone = std::pow(2.0, 1.0 / 12.0);
    for (std::size_t a = 0; a < heard.size(); ++a) {
        // Starting after a takes each pair once and never compares a sound with itself.
        for (std::size_t b = a + 1; b < heard.size(); ++b) {
            const Heard& x = heard[a];
            const Heard& y = heard[b];
            if (x.name == music().name || y.name == music().name) {
                continue;
            }
            // Larger over smaller is at least 1 whichever comes first: 0.2 s and 0.3 s give 1.5 in
            // both orders.
            const double pitch = std::max(x.main_hz, y.main_hz) / std::min(x.main_hz, y.main_hz);
            const double length = std::max(x.seconds, y.seconds) / std::min(x.seconds, y.seconds);
            EXPECT_TRUE(pitch >= semitone || length >= 1.1)
                << x.name << " (" << x.main_hz << " Hz, " << x.seconds << " s) and " << y.name
                << " (" << y.main_hz << " Hz, " << y.seconds << " s)";
        }
    }
}

TEST(SoundFiles, MusicIsALongQuietLoopWhoseEndsMeet)
{
    const std::vector<std::int16_t>& s = music().samples;
    // Fatal, because front() and back() below need samples.
    ASSERT_GE(music().seconds, 30.0);
    EXPECT_LT(music().peak, 0.5);
    EXPECT_GT(music().peak, 0.05);
    int largest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // The subtraction is done in int, so even a jump from -32768 to 32767 does not overflow.
        largest_step = std::max(largest_step, std::abs(s[i] - s[i - 1]));
    }
    // From the last sample back to the first is one more step of the same
    // smooth signal: no larger than the steps inside it, so no click.
    EXPECT_LE(std::abs(s.front() - s.back()), largest_step);
    EXPECT_LT(largest_step / FULL_SCALE, 0.1) << "a calm signal has no sudden jumps";
}

TEST(SoundFiles, DamagedFilesAreRefusedBeforeTheLibrarySeesThem)
{
    std::string good;
    std::string error;
    // Fatal, because the damage below is done to this file at fixed offsets, and it has to be
    // accepted before a refusal can be blamed on that damage.
    ASSERT_TRUE(read_sound_file(file_of(Sound::bite), good, error)) << error;
    WavFormat f;
    ASSERT_TRUE(check_wav(good, f, error)) << error;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The header still claims the 100 bytes that are gone.
    std::string cut = good.substr(0, good.size() - 100);
    std::string no_riff = good;
    no_riff[0] = 'X';
    std::string stereo_block = good;
    // The offsets fit a 16-byte format chunk straight after the RIFF header: channels at 22, bits
    // at 34, the data size at 40 and the samples from 44.
    stereo_block[22] = 2;  // two channels, but the block size still says one
    std::string bits = good;
    bits[34] = 12;
    std::string huge_chunk = good;
    // The size becomes 4294967295, which would wrap round if it were added to an offset in 32
    // bits.
    huge_chunk[40] = huge_chunk[41] = huge_chunk[42] = huge_chunk[43] = static_cast<char>(0xFF);
    const Case cases[] = {
        {"empty", ""},
        {"cut short", cut},
        {"not RIFF", no_riff},
        {"block size off", stereo_block},
        {"12-bit samples", bits},
        {"data chunk larger than the file", huge_chunk},
        {"header only", good.substr(0, 44)},
        {"too large", std::string(MAX_SOUND_FILE_BYTES + 1, 'R')},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(check_wav(c.bytes, f, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}
