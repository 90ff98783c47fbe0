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

#include "world/input_record.h"

namespace rerador::replay {

// The format this code writes and reads; a file of another is refused.
constexpr int FORMAT_VERSION = 1;

// The largest file read: far above a day of play.
constexpr std::size_t MAX_FILE_BYTES = std::size_t{16} << 20;

// How the game ended.
enum class Ending : std::uint8_t {
    leave,          // Escape during play
    victory_leave,  // Escape on the victory screen
    defeat,         // energy gone or the field flooded
    closed,         // the window was closed: no tick after the last one recorded
};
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

// Collects a game as it is played.
class Recorder {
public:
    Recorder(std::string game_version, std::string date);

    // At the start of each tick: the seconds counted so far, then its keys.
    void seconds(std::int32_t counted);
    void tick(InputRecord input);
    void clock(std::int64_t value);
    void box(InputRecord resumed);
    // The game's end; returns the whole recording.
    const Replay& finish(std::int32_t score, std::int32_t seconds_counted, Ending ending);

private:
    Replay replay_;
};

// What a playback saw of a game's course, which the file does not say but
// the rules decide: the tick in which each box screen let play resume (the
// clocks restart there) and the tick of each clock reading.
// The readings come one a tick once the cannon is unlocked, so their ticks
// are kept as spans of consecutive ticks: a long game costs no memory.
struct TickSpan {
    std::uint32_t first = 0;  // the tick of the span's first reading
    std::uint32_t count = 0;  // readings in ticks first, first + 1, ...
    bool operator==(const TickSpan& other) const
    {
        return first == other.first && count == other.count;
    }
};
struct Course {
    std::vector<std::uint32_t> box_ticks;
    std::vector<TickSpan> readings;
};

// Gives a recording back in the order it was made. A request beyond what was
// recorded is answered with the last value and remembered as a divergence.
class Player {
public:
    explicit Player(const Replay& replay);

    // The next tick's keys; false when every recorded tick has been given.
    bool next_tick(InputRecord& input);
    std::int64_t next_clock();
    InputRecord next_box();
    // Seconds counted by the start of the tick of index `tick` (0 is the
    // first; the number of ticks played gives those counted by the end).
    std::int32_t seconds_by(std::uint32_t tick) const;

    std::uint32_t ticks_given() const
    {
        return ticks_given_;
    }
    bool ran_out() const
    {
        return ran_out_;
    }
    // The game asked for more clock readings or box answers than were
    // recorded, or fewer were used: it did not go as recorded.
    bool diverged() const;
    const Course& course() const
    {
        return course_;
    }

private:
    const Replay& replay_;
    std::size_t input_run_ = 0;
    std::uint32_t input_used_ = 0;  // ticks given from the current run
    std::uint32_t ticks_given_ = 0;
    bool ran_out_ = false;
    std::size_t clock_run_ = 0;
    std::uint32_t clock_used_ = 0;
    std::size_t box_ = 0;
    bool over_asked_ = false;
    Course course_;
};

std::string encode(const Replay& replay);
// The checksum the header gives for the data that follows it.
std::uint32_t data_checksum(const std::string& data);

// The header's date ("2026-12-14T10:00:00Z", UTC) as seconds since
// 1970-01-01T00:00:00Z; false when it is not a real date in that form.
bool date_seconds(const std::string& date, std::int64_t& seconds);
// The other way round.
std::string date_text(std::int64_t seconds);

// Reads a whole file's contents; false with a one-line `error` when they are
// not a complete recording of this format.
bool decode(const std::string& bytes, Replay& replay, std::string& error);

// The most bytes a recording of `ticks` ticks can take: every tick a run of
// keys of its own, a clock reading of its own and a box answer, and a second
// counted at every tick. A file of a game that long is never larger.
std::size_t largest_file(std::uint32_t ticks);

}  // namespace rerador::replay
