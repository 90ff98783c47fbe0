// Checks a sound file's bytes before the library is trusted with them: a
// WAV file the library can play, of a sane size, whose chunks fit the file.
#pragma once

#include <cstddef>
#include <string>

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
// `error` when the file is not one the game plays.
bool check_wav(const std::string& bytes, WavFormat& format, std::string& error);

// Reads a whole sound file of at most MAX_SOUND_FILE_BYTES; false with a
// one-line `error` (missing, too large, unreadable).
bool read_sound_file(const std::string& path, std::string& bytes, std::string& error);

}  // namespace rerador::sound
