// What a tool or a test may replace in the world: the wall clock the
// target's moves are seeded from, and where a missing picture may be found.
// The game runs with the defaults, defined beside their only callers.
#pragma once

#include <ctime>
#include <string>

namespace rerador {

// Wall-clock seconds that seed the target's moves (cannon.cpp). The game
// reads the real clock; tools that replay a game fix it so that a run is
// reproducible.
extern std::time_t (*wall_clock)();

// Where a picture missing from the working directory can be found, for the
// message that reports it (lifetime.cpp): a folder, or "" when none is
// known. Nothing is known by default; the game's start-up looks beside the
// program.
extern std::string (*picture_found_elsewhere)(const char* name);

}  // namespace rerador
