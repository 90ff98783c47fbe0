// Makes the game's sounds and writes them as WAV files into the data folder.
//   make_sounds DATA_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "sounds.h"
#include "synth.h"

// Counts through the Sound values, renders each one, wraps it as WAV bytes and writes it under the
// name file_of gives, replacing an existing file. The first failure ends the run with exit code 1
// and leaves the files already written in place.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_sounds DATA_DIR\n", stderr);
        return 1;
    }
    const std::string dir = argv[1];
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    for (std::size_t i = 0; i < rerador::sound::SOUND_COUNT; ++i) {
        const auto sound = static_cast<rerador::sound::Sound>(i);
        const std::string path = dir + "/" + rerador::sound::file_of(sound);
        const std::string bytes = sounds::wav_bytes(sounds::render(sound));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test below also catches a write that fails only at
        // the end.
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
