// The replays of the games in the table of best games.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rerador {

// The best recorded games, kept whatever their age.
constexpr std::size_t BEST_REPLAYS_KEPT = 10;

// The path of the replay of the RANK-th best game (1 is the best); false with
// a one-line `error` when there is no such game or its replay is gone.
bool best_game_replay(int rank, std::string& path, std::string& error);

// The names (without the suffix) of the replays the table's games need, which
// pruning never removes.
std::vector<std::string> best_game_replay_names();

}  // namespace rerador
