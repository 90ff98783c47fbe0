// The one reader of the game's sound files: a WAV file the library can play,
// of a sane size, whose chunks fit the file, read strictly once; the sample
// the library plays is built from what this reader found, so the check and
// the reading cannot disagree.
#pragma once

#include <cstddef>
#include <string>

struct SAMPLE;

namespace rerador::sound {

// No sound of the game comes near this; a larger file is not one of ours.
constexpr std::size_t MAX_SOUND_FILE_BYTES = 8 * 1024 * 1024;

struct WavFormat {
    int channels = 0;         // 1 or 2
    int rate = 0;             // samples per second
    int bits = 0;             // 8 or 16
    std::size_t frames = 0;   // samples per channel
    std::size_t data_at = 0;  // offset of the first sample in the file
};

// The format of a PCM WAV file held in `bytes`; false with a one-line
// `error` when the file is not one the game plays: anything but one format
// chunk followed by exactly one data chunk of whole samples, or a size that
// runs past the end of the file. Chunks of odd size are followed by the pad
// byte RIFF gives them.
bool check_wav(const std::string& bytes, WavFormat& format, std::string& error);

// Reads a whole sound file of at most MAX_SOUND_FILE_BYTES; false with a
// one-line `error` (missing, too large, unreadable).
bool read_sound_file(const std::string& path, std::string& bytes, std::string& error);

// The library's sample of the samples check_wav found in `bytes` (the same
// `format`), in the library's own layout (unsigned, interleaved); null when
// the library cannot allocate it. Never larger than the data chunk.
SAMPLE* make_sample(const std::string& bytes, const WavFormat& format);

}  // namespace rerador::sound
