/*
 * Checks that bytes in memory are a playable WAV file and builds an Allegro sample from them.
 * read_sound_file brings the bytes in under the size limit, check_wav walks the RIFF chunks and
 * fills a WavFormat, and make_sample copies the samples out by that format. make_sample tests no
 * bounds itself, so it needs the very bytes for which check_wav returned true.
 */
#include "wav_check.h"

#include <allegro.h>

#include <cstdint>
#include <cstring>

#include "store/safe_file.h"

namespace rerador::sound {

namespace {

constexpr std::size_t RIFF_HEADER = 12;  // "RIFF", size, "WAVE"
constexpr std::size_t CHUNK_HEADER = 8;  // id, size
// Covers the fields read_fmt takes, the last being two bytes at offset 14.
constexpr std::size_t FMT_MIN = 16;
constexpr int PCM = 1;
constexpr int MIN_RATE = 8000;
constexpr int MAX_RATE = 96000;

// Little-endian number of up to four bytes, built from the highest offset down: 44 AC 00 00 gives
// 0xAC44, or 44100. The indexing is unchecked, so callers first make sure that the bytes exist.
std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        // Without the cast, a byte of 0x80 or more would be negative where char is signed and
        // would set the higher bits.
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

bool fail(std::string& error, const char* why)
{
    error = why;
    return false;
}

// The caller has already made sure that SIZE bytes from AT lie inside the file; this only adds
// that they are enough. Bytes after the first 16 are ignored.
bool read_fmt(const std::string& b, std::size_t at, std::uint32_t size, WavFormat& f,
              std::string& error)
{
    if (size < FMT_MIN) {
        return fail(error, "its format chunk is too short");
    }
    if (le(b, at, 2) != PCM) {
        return fail(error, "it is not plain PCM");
    }
    f.channels = static_cast<int>(le(b, at + 2, 2));
    f.rate = static_cast<int>(le(b, at + 4, 4));
    const std::uint32_t block = le(b, at + 12, 2);
    f.bits = static_cast<int>(le(b, at + 14, 2));
    if (f.channels != 1 && f.channels != 2) {
        return fail(error, "it has neither one nor two channels");
    }
    if (f.bits != 8 && f.bits != 16) {
        return fail(error, "its samples are neither 8 nor 16 bits");
    }
    if (f.rate < MIN_RATE || f.rate > MAX_RATE) {
        return fail(error, "its sample rate is out of range");
    }
    // Tested after channels and bits, so the product is small: 16-bit stereo must give 2 * 16 / 8
    // = 4.
    if (block != static_cast<std::uint32_t>(f.channels * f.bits / 8)) {
        return fail(error, "its block size does not match its format");
    }
    return true;
}

// Kept by check_wav across the whole walk, so that read_chunk can judge order and repeats.
struct Seen {
    bool fmt = false;
    bool data = false;
};

// The chunk of SIZE bytes whose body starts at AT (its header just before):
// the format or the samples, each at most once and in that order; any other
// chunk is passed over.
bool read_chunk(const std::string& b, std::size_t at, std::uint32_t size, Seen& seen, WavFormat& f,
                std::string& error)
{
    const std::string id = b.substr(at - CHUNK_HEADER, 4);
    if (id == "fmt ") {
        if (seen.fmt) {
            return fail(error, "it has a second format chunk");
        }
        seen.fmt = true;
        return read_fmt(b, at, size, f, error);
    }
    if (id != "data") {
        return true;
    }
    if (seen.data) {
        return fail(error, "it has a second data chunk");
    }
    if (!seen.fmt) {
        return fail(error, "its samples come before their format");
    }
    // Never zero here: a format chunk that read_fmt refused has already ended the walk.
    const std::size_t frame = static_cast<std::size_t>(f.channels * f.bits / 8);
    // For 16-bit stereo, 4000 bytes make 1000 frames, while 10 bytes are refused because 10 % 4 is
    // 2.
    if (size == 0 || size % frame != 0) {
        return fail(error, "it holds no whole samples");
    }
    f.frames = size / frame;
    f.data_at = at;
    seen.data = true;
    return true;
}

}  // namespace

bool check_wav(const std::string& b, WavFormat& f, std::string& error)
{
    f = WavFormat{};
    if (b.size() > MAX_SOUND_FILE_BYTES) {
        return fail(error, "it is too large");
    }
    // The length is tested first, which also keeps the subtraction of CHUNK_HEADER below from
    // wrapping.
    if (b.size() < RIFF_HEADER || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        return fail(error, "it is not a WAV file");
    }
    // Counted from byte 8, so a 44-byte file can claim at most 36. A smaller claim is accepted,
    // and the bytes beyond it are not looked at.
    const std::size_t riff_size = le(b, 4, 4);
    if (riff_size > b.size() - CHUNK_HEADER) {
        return fail(error, "its RIFF size runs past the end of the file");
    }
    // Puts the end at 12 or later, where the walk starts; otherwise the unsigned end - at would
    // wrap.
    if (riff_size < RIFF_HEADER - CHUNK_HEADER) {
        return fail(error, "its RIFF size is too small for a WAV file");
    }
    // Every chunk is walked to the RIFF's end, so that nothing after the
    // samples can change what they are.
    const std::size_t end = CHUNK_HEADER + riff_size;
    Seen seen;
    std::size_t at = RIFF_HEADER;
    while (end - at >= CHUNK_HEADER) {
        const std::uint32_t size = le(b, at + 4, 4);
        at += CHUNK_HEADER;
        // Compared with the room left rather than by adding to the offset, so a huge size cannot
        // overflow the sum.
        if (size > end - at) {
            return fail(error, "a chunk runs past the end of the file");
        }
        if (!read_chunk(b, at, size, seen, f, error)) {
            return false;
        }
        // An odd-sized chunk is followed by a pad byte; the last chunk's may
        // be missing.
        at += size;
        if ((size & 1) != 0 && at < end) {
            ++at;
        }
    }
    // One to seven bytes are left over, too few for another header.
    if (at != end) {
        return fail(error, "it ends inside a chunk header");
    }
    if (!seen.data) {
        return fail(error, "it holds no samples");
    }
    return true;
}

bool read_sound_file(const std::string& path, std::string& bytes, std::string& error)
{
    switch (store::read_file(path, MAX_SOUND_FILE_BYTES, bytes, error)) {
        case store::ReadResult::ok:
            return true;
        case store::ReadResult::missing:
            return fail(error, "it is missing");
        case store::ReadResult::too_large:
            return fail(error, "it is too large");
        case store::ReadResult::failed:
            // The error keeps the text read_file gave it, with the step that failed and the
            // system's reason.
            break;
    }
    return false;
}

// The caller owns the result and frees it with destroy_sample.
SAMPLE* make_sample(const std::string& b, const WavFormat& f)
{
    // The frame count fits an int because check_wav refuses files above MAX_SOUND_FILE_BYTES.
    SAMPLE* sample =
        create_sample(f.bits, f.channels == 2 ? 1 : 0, f.rate, static_cast<int>(f.frames));
    if (sample == nullptr) {
        return nullptr;
    }
    const std::size_t values = f.frames * static_cast<std::size_t>(f.channels);
    const auto* in = reinterpret_cast<const unsigned char*>(b.data()) + f.data_at;
    if (f.bits == 8) {
        // Both the file and the library keep 8-bit samples unsigned.
        std::memcpy(sample->data, in, values);
        return sample;
    }
    // The file's 16-bit samples are signed little-endian; the library's are
    // unsigned in the machine's order.
    constexpr std::uint16_t SIGN_FLIP = 0x8000;
    auto* out = static_cast<std::uint16_t*>(sample->data);
    for (std::size_t i = 0; i < values; ++i) {
        const auto v = static_cast<std::uint16_t>(in[2 * i] | in[2 * i + 1] << 8);
        // Flipping the top bit shifts the range up by 32768: the lowest value, 0x8000, becomes 0,
        // and silence, 0, becomes 0x8000.
        out[i] = static_cast<std::uint16_t>(v ^ SIGN_FLIP);
    }
    return sample;
}

}  // namespace rerador::sound
