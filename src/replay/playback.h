// Playing a recording back: what it gives the game in the order it was
// made, and what the game did with it (its course), for the proof.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replay_file.h"

namespace rerador::replay {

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

}  // namespace rerador::replay
