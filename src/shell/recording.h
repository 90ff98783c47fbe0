// Every game recorded as it is played, and a recording played back through
// the same seams: the tick's keys, the keys that resume play after a box
// screen, and the wall clock that the target's reseeding reads.
#pragma once

#include <cstdint>
#include <string>

#include "replay/playback.h"
#include "replay/replay_file.h"
#include "world/tick_result.h"

namespace rerador {

// Starts recording the game about to be played; the seams installed now are
// wrapped, so what they give is what is recorded.
void start_recording();
// Puts the seams back and returns the game as recorded, ended by `result`
// (the last tick's result; a close of the window or a game cut short before
// its end is recorded as closed).
const replay::Replay& finish_recording(TickResult result);

// Plays `recording` back from the next tick on. `stop_requested`, when not
// null, is asked before every tick: true stops the playback there.
void start_playback(const replay::Replay& recording, bool (*stop_requested)());

struct PlaybackOutcome {
    std::uint32_t ticks = 0;  // ticks played from the recording
    std::int32_t score = 0;
    std::int32_t seconds = 0;
    Ending ending = Ending::closed;
    bool stopped = false;   // stop_requested ended it early
    bool diverged = false;  // the game asked for what was not recorded, or left some unused
    // Why the file's seconds or clock readings cannot be what the game did;
    // empty when they can. (A replay whose seconds are refused shows the
    // seconds of its ticks instead.)
    std::string refused;
    replay::Course course;  // where the box screens and the clock readings fell
    // Everything recorded was played and came to the recorded end.
    bool matches(const replay::Replay& recording) const;
};
// Puts the seams back, sets the seconds counted by the end, and tells how the
// playback went.
PlaybackOutcome finish_playback(TickResult result);

}  // namespace rerador
