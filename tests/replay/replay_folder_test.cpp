// The folder recorded games are kept in: written and pruned through one
// handle on it, never through a symlink in its place, and cleared of what
// killed writers left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process.h"
#include "replay/recorder.h"
#include "replay/replay_store.h"

using namespace rerador;
using namespace rerador::replay;

namespace {

constexpr std::size_t OTHER_FILES = KEPT_REPLAYS + 50;

Replay one_tick_game()
{
    Recorder r("1.0.0", "2026-12-14T10:00:00Z");
    r.tick({});
    return r.finish(0, 0, Ending::leave);
}

}  // namespace

// A symlink where the replays folder belongs, to a folder full of someone
// else's recordings: nothing is written there and none is pruned.
TEST(ReplayFolder, ASymlinkInItsPlaceIsNeitherWrittenNorPruned)
{
    const std::string dir = test_process::make_temp_dir();
    const std::string others = dir + "/others";
    ASSERT_EQ(mkdir(others.c_str(), 0700), 0);
    char name[32];
    for (std::size_t i = 0; i < OTHER_FILES; ++i) {
        std::snprintf(name, sizeof name, "/2020-%06zu.replay", i);
        FILE* f = std::fopen((others + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    ASSERT_EQ(symlink(others.c_str(), (dir + "/replays").c_str()), 0);
    std::string error;
    EXPECT_EQ(save(dir + "/replays", "20261214-000001", one_tick_game(), {}, error), "");
    EXPECT_TRUE(test_process::one_line(error)) << error;
    EXPECT_EQ(test_process::names_in(others).size(), OTHER_FILES);
    test_process::remove_tree(dir);
}

// A new recording left by a killed game goes with the next save; one whose
// game still runs stays, as does anything that is not a recording's.
TEST(ReplayFolder, LeftoversOfKilledGamesGoWithTheNextSave)
{
    const std::string dir = test_process::make_temp_dir();
    const std::string folder = dir + "/replays";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string gone = std::to_string(test_process::ended_process_id());
    const std::string running = std::to_string(getpid());
    for (const std::string& left :
         {"old.replay.new-" + gone + "-1", "live.replay.new-" + running + "-2",
          "notes.txt.new-" + gone + "-1"}) {
        FILE* f = std::fopen((folder + "/" + left).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    std::string error;
    ASSERT_NE(save(folder, "20261214-000001", one_tick_game(), {}, error), "") << error;
    EXPECT_EQ(
        test_process::names_in(folder),
        (std::vector<std::string>{"20261214-000001.replay", "live.replay.new-" + running + "-2",
                                  "notes.txt.new-" + gone + "-1"}));
    test_process::remove_tree(dir);
}
