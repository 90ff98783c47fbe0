// The program's exit statuses, which the shell, the leaderboard's client and
// main() all return.
#pragma once

namespace rerador {

constexpr int EXIT_PLAYED = 0;     // a game was played (or help, version or best games shown,
                                   // or a submitted game verified)
constexpr int EXIT_NO_START = 1;   // the game could not start, a replay could not be read
                                   // or did not come to its recorded end, the best
                                   // games could not be read, or a submission failed
constexpr int EXIT_BAD_USAGE = 2;  // the command line was refused

}  // namespace rerador
