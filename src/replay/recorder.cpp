/*
 * Folds a game into runs as it happens: a repeated input or clock value lengthens the last run, a
 * new one opens another. Within a tick, seconds must come before tick, which advances the count
 * that dates them; finish completes the recording.
 */
#include "recorder.h"

#include <limits>
#include <utility>

namespace rerador::replay {

Recorder::Recorder(std::string game_version, std::string date)
{
    replay_.game_version = std::move(game_version);
    replay_.date = std::move(date);
}

void Recorder::seconds(std::int32_t counted)
{
    // Counting from 3 to 5 before tick 40 stores 40 twice; a count that has not grown adds
    // nothing.
    while (static_cast<std::int64_t>(replay_.second_ticks.size()) < counted) {
        replay_.second_ticks.push_back(replay_.ticks);
    }
}

void Recorder::tick(InputRecord input)
{
    if (replay_.inputs.empty() || replay_.inputs.back().input != input ||
        replay_.inputs.back().ticks == std::numeric_limits<std::uint32_t>::max()) {
        replay_.inputs.push_back({input, 0});
    }
    ++replay_.inputs.back().ticks;
    ++replay_.ticks;
}

void Recorder::clock(std::int64_t value)
{
    if (replay_.clock.empty() || replay_.clock.back().value != value ||
        replay_.clock.back().calls == std::numeric_limits<std::uint32_t>::max()) {
        replay_.clock.push_back({value, 0});
    }
    ++replay_.clock.back().calls;
}

void Recorder::box(InputRecord resumed)
{
    replay_.boxes.push_back(resumed);
}

const Replay& Recorder::finish(std::int32_t score, std::int32_t seconds_counted, Ending ending)
{
    // Seconds counted during the last tick are dated with the total tick count, the highest value
    // decode_data accepts.
    seconds(seconds_counted);
    replay_.score = score;
    replay_.seconds = static_cast<std::int32_t>(replay_.second_ticks.size());
    replay_.ending = ending;
    return replay_;
}

}  // namespace rerador::replay
