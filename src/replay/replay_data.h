// The data of a replay file, after its header: runs of unchanged tick
// inputs, runs of unchanged clock readings (each the difference from the
// last), the box answers and the ticks of the seconds, each section opened
// by its count, every number a little-endian base-128 varint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay_file.h"

namespace rerador::replay {

// FNV-1a, 32 bits: enough to tell a damaged file from a recording.
std::uint32_t checksum(const char* data, std::size_t size);

// The data of R.
std::string encode_data(const Replay& r);
// Reads the SIZE bytes of data at DATA into R, whose header fields are
// already read (the ticks and seconds they must hold); false with a one-line
// ERROR.
bool decode_data(const char* data, std::size_t size, Replay& r, std::string& error);

// Bytes a varint of VALUE takes.
constexpr std::size_t varint_bytes(std::uint64_t value)
{
    std::size_t n = 1;
    for (; value >= 0x80; value >>= 7) {
        ++n;
    }
    return n;
}

}  // namespace rerador::replay
