// The replays of the best games: found by their place in the table for
// --replay-best, and never pruned however old.
#include "best/best_replays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "best/best_games.h"
#include "data_home.h"
#include "replay/recorder.h"
#include "replay/replay_store.h"
#include "store/safe_file.h"

using namespace rerador;

namespace {

class BestReplays : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = replay::replays_folder();
        ASSERT_EQ(folder_, home_.dir() + "/rerador/replays");
    }

    // A game of SCORE as the shell ends it: its line in the table, then its replay.
    void play(const std::string& id, std::int32_t score)
    {
        best::Game game;
        game.score = score;
        game.date = "2026-12-14T12:00:00+0000";
        game.id = id;
        std::vector<std::string> notes;
        best::record(game, store::data_folder(), notes);
        ASSERT_TRUE(notes.empty()) << notes.front();
        replay::Recorder r("1.0.0", "2026-12-14T12:00:00Z");
        r.tick({});
        std::string error;
        ASSERT_NE(replay::save(folder_, id, r.finish(score, 0, Ending::leave),
                               best_game_replay_names(), error),
                  "")
            << error;
    }

    std::string folder_;

private:
    PrivateDataHome home_;
};

}  // namespace

TEST_F(BestReplays, FoundByTheirPlaceInTheTable)
{
    std::string path;
    std::string error;
    EXPECT_FALSE(best_game_replay(1, path, error));
    EXPECT_NE(error.find("no game among the best"), std::string::npos) << error;

    play("g1", 5);
    play("g2", 30);
    play("g3", 10);
    const struct {
        int rank;
        const char* id;
    } table[] = {{1, "g2"}, {2, "g3"}, {3, "g1"}};
    for (const auto& row : table) {
        ASSERT_TRUE(best_game_replay(row.rank, path, error)) << row.rank << ": " << error;
        EXPECT_EQ(path, folder_ + "/" + row.id + ".replay") << row.rank;
    }
    EXPECT_FALSE(best_game_replay(4, path, error));
    EXPECT_NE(error.find("only 3 games"), std::string::npos) << error;
    std::remove((folder_ + "/g3.replay").c_str());
    EXPECT_FALSE(best_game_replay(2, path, error));
    EXPECT_NE(error.find("has no replay"), std::string::npos) << error;
}

TEST_F(BestReplays, TheBestAreKeptWhenTheOldestArePruned)
{
    play("20261214-000000", 900);  // the oldest, and the best
    const std::size_t others = replay::KEPT_REPLAYS + best::table_size;
    auto name = [](std::size_t i) { return "20261214-" + std::to_string(100000 + i); };
    for (std::size_t i = 1; i <= others; ++i) {
        play(name(i), 1);
    }
    std::string path;
    std::string error;
    ASSERT_TRUE(best_game_replay(1, path, error)) << error;
    replay::Replay read;
    EXPECT_TRUE(replay::load(path, read, error)) << error;
    EXPECT_EQ(read.score, 900);
    // The table keeps the first games of equal score: the earliest others stay
    // with it, and of the rest only the newest are kept.
    std::vector<std::string> kept = best_game_replay_names();
    ASSERT_EQ(kept.size(), best::table_size);
    std::size_t pruned = 0;
    for (std::size_t i = 1; i <= others; ++i) {
        const bool in_table = std::find(kept.begin(), kept.end(), name(i)) != kept.end();
        const bool there = replay::load(folder_ + "/" + name(i) + ".replay", read, error);
        EXPECT_TRUE(there || !in_table) << name(i) << " is in the table";
        pruned += there ? 0 : 1;
    }
    EXPECT_EQ(pruned, others + 1 - best::table_size - replay::KEPT_REPLAYS) << "beyond the bound";
}
