/*
 * Walks a recording's runs with cursors that move on only when the next item is asked for.
 * Requests made during a tick must follow its next_tick, because the count of ticks given dates
 * the clock readings and box answers in the course. After the game, diverged compares the cursors
 * with the ends of the recording.
 */
#include "playback.h"

#include <algorithm>

namespace rerador::replay {

Player::Player(const Replay& replay) : replay_(replay) {}

bool Player::next_tick(InputRecord& input)
{
    while (input_run_ < replay_.inputs.size() && input_used_ == replay_.inputs[input_run_].ticks) {
        ++input_run_;
        input_used_ = 0;
    }
    if (input_run_ == replay_.inputs.size()) {
        ran_out_ = true;
        return false;
    }
    input = replay_.inputs[input_run_].input;
    ++input_used_;
    ++ticks_given_;
    return true;
}

std::int64_t Player::next_clock()
{
    while (clock_run_ < replay_.clock.size() && clock_used_ == replay_.clock[clock_run_].calls) {
        ++clock_run_;
        clock_used_ = 0;
    }
    if (clock_run_ == replay_.clock.size()) {
        over_asked_ = true;
        return replay_.clock.empty() ? 0 : replay_.clock.back().value;
    }
    ++clock_used_;
    const std::uint32_t tick = ticks_given_ == 0 ? 0 : ticks_given_ - 1;
    std::vector<TickSpan>& spans = course_.readings;
    // Readings in ticks 5, 6 and 7 make one span {5, 3}; a second one in tick 7 opens {7, 1},
    // since 5 + 3 is not 7.
    if (spans.empty() || std::uint64_t{spans.back().first} + spans.back().count != tick) {
        spans.push_back({tick, 0});
    }
    ++spans.back().count;
    return replay_.clock[clock_run_].value;
}

InputRecord Player::next_box()
{
    if (box_ == replay_.boxes.size()) {
        over_asked_ = true;
        return {};
    }
    course_.box_ticks.push_back(ticks_given_ == 0 ? 0 : ticks_given_ - 1);
    return replay_.boxes[box_++];
}

std::int32_t Player::seconds_by(std::uint32_t tick) const
{
    const auto& steps = replay_.second_ticks;
    // Counts the entries at or before the tick: with steps 3, 3, 8, tick 3 gives 2. The steps must
    // be ascending.
    return static_cast<std::int32_t>(std::upper_bound(steps.begin(), steps.end(), tick) -
                                     steps.begin());
}

bool Player::diverged() const
{
    // A used-up last run stays current until another request, so its own count is compared as
    // well.
    const bool clock_left =
        clock_run_ + 1 < replay_.clock.size() ||
        (clock_run_ < replay_.clock.size() && clock_used_ < replay_.clock[clock_run_].calls);
    return over_asked_ || clock_left || box_ < replay_.boxes.size();
}

}  // namespace rerador::replay
