// The best recorded games: ranked by score from the replays folder, found by
// rank for --replay-best, and never pruned however old.
#include "best_replays.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "replay/replay_store.h"

using namespace rerador;

namespace {

class BestReplays : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        had_xdg_ = old != nullptr;
        old_xdg_ = had_xdg_ ? old : "";
        char pattern[] = "/tmp/best-replays-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home_ = pattern;
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        folder_ = replay::replays_folder();
        ASSERT_EQ(folder_, home_ + "/rerador/replays");
    }
    void TearDown() override
    {
        if (had_xdg_) {
            setenv("XDG_DATA_HOME", old_xdg_.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        std::system(("rm -rf " + home_).c_str());
    }

    // A recorded game of SCORE kept as NAME.replay.
    void record(const std::string& name, std::int32_t score)
    {
        replay::Recorder r("1.0.0", "2026-12-14T10:00:00Z");
        r.tick({});
        std::string error;
        ASSERT_NE(replay::save(folder_, name, r.finish(score, 0, replay::Ending::leave),
                               best_game_replay_names(), error),
                  "")
            << error;
    }

    std::string folder_;

private:
    std::string home_;
    bool had_xdg_ = false;
    std::string old_xdg_;
};

}  // namespace

TEST_F(BestReplays, RanksByScoreTheEarlierFirstOnATie)
{
    std::string path;
    std::string error;
    EXPECT_FALSE(best_game_replay(1, path, error));
    EXPECT_NE(error.find("no game has been recorded"), std::string::npos) << error;

    record("20261214-100000-1", 5);
    record("20261214-100001-1", 30);
    record("20261214-100002-1", 10);
    record("20261214-100003-1", 30);
    const struct {
        int rank;
        const char* name;
    } table[] = {{1, "20261214-100001-1"},
                 {2, "20261214-100003-1"},
                 {3, "20261214-100002-1"},
                 {4, "20261214-100000-1"}};
    for (const auto& row : table) {
        ASSERT_TRUE(best_game_replay(row.rank, path, error)) << row.rank << ": " << error;
        EXPECT_EQ(path, folder_ + "/" + row.name + ".replay") << row.rank;
    }
    EXPECT_FALSE(best_game_replay(5, path, error));
    EXPECT_NE(error.find("only 4 recorded games"), std::string::npos) << error;
}

TEST_F(BestReplays, TheBestAreKeptWhenTheOldestArePruned)
{
    // The oldest is the best; of the others, all of one score, the earliest
    // fill the rest of the best places, and the newest are kept by age.
    record("20261214-000000-1", 900);
    const std::size_t others = replay::KEPT_REPLAYS + BEST_REPLAYS_KEPT;
    auto name = [](std::size_t i) { return "20261214-" + std::to_string(100000 + i) + "-1"; };
    for (std::size_t i = 1; i <= others; ++i) {
        record(name(i), 1);
    }
    std::string path;
    std::string error;
    ASSERT_TRUE(best_game_replay(1, path, error)) << error;
    EXPECT_EQ(path, folder_ + "/20261214-000000-1.replay");
    replay::Replay read;
    EXPECT_TRUE(replay::load(path, read, error)) << error;
    EXPECT_EQ(read.score, 900);
    const struct {
        std::size_t i;
        bool kept;
    } table[] = {{1, true},
                 {BEST_REPLAYS_KEPT - 1, true},
                 {BEST_REPLAYS_KEPT, false},
                 {BEST_REPLAYS_KEPT + 1, true},
                 {others, true}};
    for (const auto& row : table) {
        EXPECT_EQ(replay::load(folder_ + "/" + name(row.i) + ".replay", read, error), row.kept)
            << name(row.i);
    }
}
