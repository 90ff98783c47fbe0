// The command line's replay options: `--replay FILE` plays a recorded game
// back in the window; `--replay-best [N]` plays the N-th best game kept
// (default the best).
#pragma once

#include <string>

namespace rerador {

// A rank as `--replay-best` takes it: a plain number from 1 on; false otherwise.
bool parse_replay_rank(const char* text, int& rank);

// Plays the recording at `path` in the window. Returns the program's exit
// status: 1 for a replay that cannot be read (one line on standard error).
int show_replay(const std::string& path, bool muted);

// Plays the replay of the `rank`-th best game kept; 1 with one line when
// there is none.
int show_best_replay(int rank, bool muted);

}  // namespace rerador
