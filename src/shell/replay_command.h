// The command line's replay options: `--replay FILE` plays a recorded game
// back in the window; `--replay-best [N]` plays the N-th best game kept
// (default the best).
#pragma once

namespace rerador {

// True when the command line asks for a replay; `status` is then the
// program's exit status (2 for a bad use of the options, 1 for a replay that
// cannot be read, with one line on standard error).
bool run_replay_command(int argc, char** argv, int& status);

}  // namespace rerador
