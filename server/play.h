// What makes a game this game: its play, not its file. The header (date,
// version, figures) and the seconds counted can be rewritten without
// changing what was played; the keys, the box answers and the clock
// readings cannot. And since the rules ignore some keys at some ticks (Fire
// before the cannon is unlocked, a wall under an arrow), the world itself,
// minute by minute, tells two games apart where their keys alone would not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "harness/verify.h"
#include "replay/replay_file.h"

namespace rerador::server {

// The SHA-256 of the play (the tick inputs, the clock readings and the box
// answers, each as runs merged as far as they go), so that a file whose runs
// are split otherwise is the same play. 32 bytes.
std::string play_id(const replay::Replay& replay);

// One minute of a game from the cannon's unlock on, hashed with every
// minute before it: two games with the same mark at minute m played the same
// world at the end of each of their first m minutes, with the clock readings
// steering it.
struct Mark {
    std::uint32_t minute = 0;
    std::string hash;   // 16 bytes
    bool last = false;  // the game's telling minute (below)
};

// The marks of a verified game's minutes.
std::vector<Mark> play_marks(const std::vector<MinuteState>& minutes, std::uint32_t ticks);

// The minute that tells whether a game of `ticks` ticks is another's with a
// changed ending: the last whole minute before its last minute. 0 when the
// game is shorter than two minutes.
std::uint32_t telling_minute(std::uint32_t ticks);

// SHA-256 of `bytes`, 32 bytes.
std::string sha256(const std::string& bytes);

// Bytes as lowercase hex digits.
std::string hex(const std::string& bytes);

}  // namespace rerador::server
