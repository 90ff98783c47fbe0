// The game stays winnable and stays hard: a few seeds of the bot must reach
// the Reradortor and the victory within the spans the balance run measured
// (docs/balance.md). A change of the rules that moves a game outside them
// fails here with the figures.
#include <gtest/gtest.h>

#include "harness/bot_game.h"

namespace {

using rerador::BotGame;
using rerador::BotEnding;

// Spans around what the balance run saw over seeds 1 to 20: the unlock came
// between ticks 7199 and 7739, the victory between 16392 and 20277. The room
// to spare (a fifth to a quarter either way) covers the bot's seeded hesitations,
// not a different game.
constexpr std::int32_t UNLOCK_EARLIEST = 5500;    // ticks
constexpr std::int32_t UNLOCK_LATEST = 9500;      // ticks
constexpr std::int32_t VICTORY_EARLIEST = 12500;  // ticks
constexpr std::int32_t VICTORY_LATEST = 26000;    // ticks

TEST(BotBalance, AFewSeedsUnlockTheCannonAndWinInTheMeasuredSpans)
{
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        rerador::BotGameOptions options;
        options.seed = seed;
        options.tick_limit = VICTORY_LATEST;
        std::string error;
        const BotGame game = rerador::play_bot_game(options, &error);
        ASSERT_TRUE(error.empty()) << error;

        const std::string story = "seed " + std::to_string(seed) + " unlocked at tick " +
                                  std::to_string(game.unlock_tick) + " and ended by " +
                                  rerador::ending_name(game.ending) + " at tick " +
                                  std::to_string(game.end_tick) + " with " +
                                  std::to_string(game.final_score) + " points";
        if (game.unlock_tick < 0) {
            ADD_FAILURE() << "the bot never unlocked the Reradortor: " << story;
        } else {
            EXPECT_GE(game.unlock_tick, UNLOCK_EARLIEST)
                << "the Reradortor came too early, the start has grown easy: " << story;
            EXPECT_LE(game.unlock_tick, UNLOCK_LATEST)
                << "the Reradortor came too late, the start has grown hard: " << story;
        }
        if (game.ending != BotEnding::victory) {
            ADD_FAILURE() << "the bot could not win within " << VICTORY_LATEST
                          << " ticks: " << story;
        } else {
            EXPECT_GE(game.victory_tick, VICTORY_EARLIEST)
                << "the victory has grown easy: " << story;
        }
    }
}

}  // namespace
