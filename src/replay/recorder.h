// Recording a game as it is played: the keys of each tick, the clock
// readings, the box answers and the seconds counted, kept as the runs the
// file stores.
#pragma once

#include <cstdint>
#include <string>

#include "replay_file.h"

namespace rerador::replay {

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

}  // namespace rerador::replay
