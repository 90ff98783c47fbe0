// Playing a recorded game again without a window, and the verdict on it:
// did the rules, fed the recorded keys, answers and clock readings, come to
// what the file says? `rerador-headless --replay` and the leaderboard's
// verifier both run games through here, so they judge alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "replay/replay_file.h"
#include "shell/recording.h"
#include "world/tick_result.h"
#include "world/tuning.h"

namespace rerador {

// The longest game a verifier plays: two hours of ticks.
constexpr std::uint32_t MAX_GAME_TICKS = std::uint32_t{2} * 60 * 60 * TICKS_PER_SECOND;

// The largest replay file such a game makes; anything larger is no game.
inline std::size_t largest_verified_file()
{
    return replay::largest_file(MAX_GAME_TICKS);
}

// How a recorded game went when played again.
struct ReplayRun {
    bool world_ready = false;  // the pictures loaded; nothing below is set otherwise
    TickResult result = TickResult::go_on;
    long long ticks_run = 0;
    int boxes = 0;  // box screens answered
    // The tick (counted from 1) in which the victory box opened, if it did.
    std::optional<std::uint32_t> victory_tick;
    PlaybackOutcome outcome;
};

// Plays `recording` from a new world, every recorded tick, calling
// `after_tick` (when set) with each tick's result. Needs the headless
// library started and the pictures in the working directory.
ReplayRun run_replay(const replay::Replay& recording,
                     const std::function<void(TickResult, long long ticks)>& after_tick = {});

// Ticks in a minute of play.
constexpr std::uint32_t TICKS_PER_MINUTE = 60 * TICKS_PER_SECOND;

// The world at the end of a whole minute of a replayed game.
struct MinuteState {
    std::uint32_t minute = 0;  // counted from 1
    bool unlocked = false;     // the cannon is unlocked: the clock readings steer the game
    std::string state;         // the world's state line (format_state)
};

struct Verdict {
    enum class Status { verified, refused, failed };
    Status status = Status::failed;
    std::string reason;  // why it was refused, or why it could not be played (failed)
    // The replayed game's figures (verified only).
    std::int32_t score = 0;
    std::uint32_t ticks = 0;
    std::int32_t seconds = 0;
    Ending ending = Ending::closed;
    std::optional<std::uint32_t> victory_tick;
    // The world at the end of each whole minute played: two games whose
    // worlds agree minute for minute are the same game, whatever keys the
    // rules ignored in them.
    std::vector<MinuteState> minutes;
};

// Reads a replay file's bytes and plays it, refusing it when it cannot be
// read, is longer than MAX_GAME_TICKS, lies after the present (the system's
// clock), or does not come to its recorded end.
// `failed` means the verifier itself could not play (its pictures missing).
Verdict verify_replay(const std::string& bytes);

}  // namespace rerador
