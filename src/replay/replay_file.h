// A recorded game: everything that made it go as it went, so that it can be
// played again tick for tick. The world is fixed by the keys of each tick,
// the answers to the box screens and the wall-clock values the target's
// reseeding read; the seconds counted on the end screen come with them.
//
// The file is a few text lines (format, game version, date, what the game
// came to, the size and checksum of the data) followed by the data in a
// compact binary form: runs of unchanged tick inputs, runs of unchanged clock
// values, the box answers, and the ticks at which each second was counted.
// Reading is bounded and checks every count against what the file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ending.h"
#include "world/input_record.h"

namespace rerador::replay {

// The format this code writes and reads; a file of another is refused.
constexpr int FORMAT_VERSION = 1;

// The largest file read: far above a day of play.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

// The header's word for how the game ended.
const char* ending_name(Ending ending);

// `ticks` consecutive ticks with the same keys.
struct InputRun {
    InputRecord input;
    std::uint32_t ticks = 0;
};

// `calls` consecutive readings of the wall clock that gave `value`.
struct ClockRun {
    std::int64_t value = 0;
    std::uint32_t calls = 0;
};

struct Replay {
    std::string game_version;
    std::string date;          // UTC, ISO 8601, when the game started
    std::uint32_t ticks = 0;   // ticks that read their keys: the sum of the input runs
    std::int32_t score = 0;    // at the end
    std::int32_t seconds = 0;  // on the end screen
    Ending ending = Ending::leave;
    std::vector<InputRun> inputs;
    std::vector<ClockRun> clock;
    std::vector<InputRecord> boxes;  // keys held when each box screen let play resume, in order
    // For each second counted, the index of the tick at whose start it had
    // been counted (`ticks` for those counted after the last tick).
    std::vector<std::uint32_t> second_ticks;
};

std::string encode(const Replay& replay);
// The checksum the header gives for the data that follows it.
std::uint32_t data_checksum(const std::string& data);

// Reads a whole file's contents; false with a one-line `error` when they are
// not a complete recording of this format.
bool decode(const std::string& bytes, Replay& replay, std::string& error);

// The most bytes a recording of `ticks` ticks can take: every tick a run of
// keys of its own, a clock reading of its own and a box answer, and a second
// counted at every tick. A file of a game that long is never larger.
std::size_t largest_file(std::uint32_t ticks);

}  // namespace rerador::replay
