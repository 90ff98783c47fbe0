// The one reader of the sound files over crafted files: the layouts the game
// writes and RIFF allows are read into the library's sample as they are; a
// file whose chunks disagree with it is refused with one line, and nothing
// allocates more than the file holds (the sanitizer tree runs these with an
// allocation limit well below the sizes the crafted files claim).
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sound/sound_list.h"
#include "sound/wav_check.h"

using namespace rerador::sound;

namespace {

constexpr std::uint32_t TWO_GIB_CLAIM = 0x7FFFFFF0;
constexpr std::uint32_t ALMOST_FOUR_GIB = 0xFFFFFFF0;
constexpr int MANY_DATA_CHUNKS = 200;

std::string le32(std::uint32_t v)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

std::string le16(std::uint32_t v)
{
    return le32(v).substr(0, 2);
}

// A chunk as RIFF writes it: id, size, body and a pad byte after an odd body.
std::string chunk(const std::string& id, const std::string& body)
{
    std::string out = id + le32(static_cast<std::uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}

// A chunk header claiming SIZE bytes, with BODY after it whatever its length.
std::string claimed(const std::string& id, std::uint32_t size, const std::string& body = "")
{
    return id + le32(size) + body;
}

std::string fmt(int channels, int rate, int bits)
{
    const int block = channels * bits / 8;
    return chunk("fmt ", le16(1) + le16(static_cast<std::uint32_t>(channels)) +
                             le32(static_cast<std::uint32_t>(rate)) +
                             le32(static_cast<std::uint32_t>(rate * block)) +
                             le16(static_cast<std::uint32_t>(block)) +
                             le16(static_cast<std::uint32_t>(bits)));
}

std::string riff(const std::string& chunks)
{
    return "RIFF" + le32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// Four 16-bit stereo frames: the lowest, -1, 0 and the highest value.
const std::string STEREO_16 = le16(0x8000) + le16(0xFFFF) + le16(0) + le16(0x7FFF) + le16(0x8000) +
                              le16(0xFFFF) + le16(0) + le16(0x7FFF);
// The library's unsigned form of the same values.
const std::vector<std::uint16_t> STEREO_16_IN_LIBRARY = {0x0000, 0x7FFF, 0x8000, 0xFFFF,
                                                         0x0000, 0x7FFF, 0x8000, 0xFFFF};
// Three 8-bit mono samples: an odd data chunk, padded.
const std::string MONO_8 = "\x01\x80\xFF";

std::vector<std::uint16_t> sample_values(const SAMPLE* s)
{
    const std::size_t n = static_cast<std::size_t>(s->len) * (s->stereo ? 2 : 1);
    std::vector<std::uint16_t> out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(s->bits == 16 ? static_cast<const std::uint16_t*>(s->data)[i]
                                    : static_cast<const std::uint8_t*>(s->data)[i]);
    }
    return out;
}

}  // namespace

TEST(WavReader, ReadsWhatRiffAllowsIntoTheLibrarysSample)
{
    struct Case {
        const char* name;
        std::string bytes;
        int channels, bits;
        std::vector<std::uint16_t> values;
    };
    const std::string padded_list = chunk("LIST", "INFOabc");  // 7 bytes and a pad byte
    const std::string stereo_data = chunk("data", STEREO_16);
    const Case cases[] = {
        {"16-bit stereo", riff(fmt(2, 22050, 16) + stereo_data), 2, 16, STEREO_16_IN_LIBRARY},
        {"8-bit mono, odd data padded",
         riff(fmt(1, 22050, 8) + chunk("data", MONO_8)),
         1,
         8,
         {0x01, 0x80, 0xFF}},
        {"8-bit mono, last pad byte missing",
         riff(fmt(1, 22050, 8) + chunk("data", MONO_8)).substr(0, 12 + 24 + 8 + 3),
         1,
         8,
         {0x01, 0x80, 0xFF}},
        {"odd LIST padded before the samples", riff(fmt(2, 22050, 16) + padded_list + stereo_data),
         2, 16, STEREO_16_IN_LIBRARY},
        {"odd LIST padded after the samples", riff(fmt(2, 22050, 16) + stereo_data + padded_list),
         2, 16, STEREO_16_IN_LIBRARY},
        {"odd LIST before the format", riff(padded_list + fmt(2, 22050, 16) + stereo_data), 2, 16,
         STEREO_16_IN_LIBRARY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The RIFF size of a file cut before its last pad byte still counts it.
        std::string bytes = c.bytes;
        if (bytes.size() % 2 != 0) {
            bytes.replace(4, 4, le32(static_cast<std::uint32_t>(bytes.size() - 8)));
        }
        WavFormat f;
        std::string error;
        ASSERT_TRUE(check_wav(bytes, f, error)) << error;
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.bits, c.bits);
        EXPECT_EQ(f.rate, 22050);
        SAMPLE* s = make_sample(bytes, f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->freq, 22050);
        EXPECT_EQ(sample_values(s), c.values);
        destroy_sample(s);
    }
}

TEST(WavReader, RefusesFilesTheLibraryWouldReadOtherwise)
{
    const std::string f16 = fmt(2, 22050, 16);
    const std::string data = chunk("data", STEREO_16);
    std::string many_data;
    for (int i = 0; i < MANY_DATA_CHUNKS; ++i) {
        many_data += data;
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"second data chunk claiming 2 GiB", riff(f16 + data + claimed("data", TWO_GIB_CLAIM)),
         "a chunk runs past the end of the file"},
        {"data claiming 0xFFFFFFF0 bytes", riff(f16 + claimed("data", ALMOST_FOUR_GIB, STEREO_16)),
         "a chunk runs past the end of the file"},
        {"odd chunk claiming 2 GiB before the samples",
         riff(f16 + claimed("LIST", TWO_GIB_CLAIM + 1) + data),
         "a chunk runs past the end of the file"},
        {"200 data chunks", riff(f16 + many_data), "it has a second data chunk"},
        {"a second, empty data chunk", riff(f16 + data + claimed("data", 0)),
         "it has a second data chunk"},
        {"a second format chunk after the samples", riff(f16 + data + fmt(1, 8000, 8)),
         "it has a second format chunk"},
        {"samples before their format", riff(data + f16), "its samples come before their format"},
        {"RIFF size claiming 2 GiB", "RIFF" + le32(TWO_GIB_CLAIM) + "WAVE" + f16 + data,
         "its RIFF size runs past the end of the file"},
        {"RIFF size too small", "RIFF" + le32(2) + "WAVE" + f16 + data,
         "its RIFF size is too small for a WAV file"},
        {"a stray byte at the RIFF's end", riff(f16 + data + "x"), "it ends inside a chunk header"},
        {"no samples", riff(f16 + chunk("LIST", "INFO")), "it holds no samples"},
        {"half a frame", riff(f16 + chunk("data", STEREO_16.substr(0, 6))),
         "it holds no whole samples"},
        {"not a WAV file", "RIFX" + riff(f16 + data).substr(4), "it is not a WAV file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavFormat f;
        std::string error;
        EXPECT_FALSE(check_wav(c.bytes, f, error));
        EXPECT_EQ(error, c.why);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Every sound the build makes is read by the same reader into a sample as
// long as its data chunk.
TEST(WavReader, ReadsEverySoundTheGameShips)
{
    for (const char* name : SOUND_FILES) {
        SCOPED_TRACE(name);
        std::string bytes, error;
        WavFormat f;
        ASSERT_TRUE(read_sound_file(name, bytes, error)) << error;
        ASSERT_TRUE(check_wav(bytes, f, error)) << error;
        EXPECT_EQ(f.data_at + f.frames * static_cast<std::size_t>(f.channels * f.bits / 8),
                  bytes.size());
        SAMPLE* s = make_sample(bytes, f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(s->len), f.frames);
        destroy_sample(s);
    }
}
