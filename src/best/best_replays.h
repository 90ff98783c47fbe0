// The replays of the games in the table of best games: named by the games'
// ids, never pruned, and found by their place for `rerador --replay-best`.
#pragma once

#include <string>
#include <vector>

namespace rerador {

// The path of the replay of the RANK-th best game (1 is the best); false with
// a one-line `error` when there is no such game or its replay is gone.
bool best_game_replay(int rank, std::string& path, std::string& error);

// The names (without the suffix) of the replays the table's games need, which
// pruning never removes; none when the table cannot be read.
std::vector<std::string> best_game_replay_names();

}  // namespace rerador
