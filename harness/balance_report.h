// Turns the bot's games into the balance report: a Markdown page with one
// row per seed and the medians, and two SVG charts it shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bot_game.h"

namespace rerador {

struct BalanceReport {
    std::string markdown;
    std::string game_chart_name = "balance-game.svg";
    std::string game_chart;  // score, flood and tank over one typical game
    std::string victory_chart_name = "balance-victories.svg";
    std::string victory_chart;  // how long the victories took, across the seeds
};

// The median of some values (the mean of the middle two for an even count);
// 0 for none.
double median(std::vector<double> values);

// The game whose end is the median among the victories, or among all games
// when there is no victory: the one a reader should picture.
std::size_t typical_game(const std::vector<BotGame>& games);

// `games` are the bot's full games; `games_without_cannon` the same seeds
// played by a bot that never fires, to show what the cannon is worth.
BalanceReport balance_report(const std::vector<BotGame>& games,
                             const std::vector<BotGame>& games_without_cannon,
                             std::int32_t tick_limit, std::uint32_t first_seed);

}  // namespace rerador
