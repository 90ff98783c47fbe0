// The real game binary when it cannot run: no X display, or a picture it
// cannot do without. Each time it says so in one line on standard error,
// shuts down cleanly and exits with status 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"

using test_process::Outcome;

namespace {

constexpr auto GAME_LIMIT = std::chrono::seconds(20);

const char* const PICTURES[] = {"perso.bmp",      "troll.bmp",  "trollcontent.bmp",
                                "trollmange.bmp", "dump.bmp",   "dump2.bmp",
                                "feed.bmp",       "cannon.bmp", "bg.bmp"};

// A scratch folder with a fresh HOME inside, so that no allegro.cfg of the
// machine changes the library's behaviour.
class GameBinary : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = test_process::make_temp_dir();
        home_ = dir_ + "/home";
        mkdir(home_.c_str(), 0755);
    }
    void TearDown() override
    {
        test_process::remove_tree(dir_);
    }

    Outcome start_game(const std::string& cwd, std::vector<std::string> env,
                       const std::vector<std::string>& args = {})
    {
        env.push_back("HOME=" + home_);
        env.push_back("XDG_DATA_HOME=" + home_ + "/.local/share");
        return test_process::run_program(RERADOR_BINARY, cwd, env, GAME_LIMIT, dir_, args);
    }

    std::string dir_;
    std::string home_;
};

std::string describe(const Outcome& o)
{
    return "exited " + std::to_string(o.exited) + ", status " + std::to_string(o.status) +
           ", signal " + std::to_string(o.signal) + ", timed out " + std::to_string(o.timed_out) +
           "\nstdout: " + o.out + "\nstderr: " + o.err;
}

}  // namespace

using NoDisplay = GameBinary;

TEST_F(NoDisplay, OneLineAndStatusOne)
{
    struct Case {
        const char* name;
        std::string display;  // "DISPLAY" unsets it
    };
    const Case cases[] = {
        {"DISPLAY unset", "DISPLAY"},
        {"DISPLAY names no server", "DISPLAY=:975"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = start_game(RERADOR_DATA_DIR, {c.display});
        ASSERT_TRUE(outcome.exited) << describe(outcome);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(test_process::count_lines(outcome.err), 1) << outcome.err;
        EXPECT_EQ(outcome.err.back(), '\n');
        EXPECT_NE(outcome.err.find("display"), std::string::npos) << outcome.err;
    }
}

// `rerador --scores` needs no display: it prints the table, or says that there
// are no games, or why the table cannot be known, in one line.
TEST_F(NoDisplay, ScoresPrintsTheTable)
{
    const std::string folder = home_ + "/.local/share/rerador";
    const std::string table = folder + "/best-games.txt";
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no table yet
        int status;
        std::string out;
        int error_lines;
    };
    const Case cases[] = {
        {"no games yet", nullptr, 0, "No games recorded yet.\n", 0},
        {"one game", "rerador best games 1\n4211 95 escape no 2026-12-14T12:21:54+0100 g1\n", 0,
         "Place  Score  Seconds  Ended  Date\n"
         "    1   4211       95  left   2026-12-14 12:21\n",
         0},
        {"a damaged table, set aside", "rerador best games 1\n4211 95 esc", 0,
         "No games recorded yet.\n", 1},
        {"a newer format, left alone", "rerador best games 2\n", 1, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_process::remove_tree(home_ + "/.local");
        if (c.contents != nullptr) {
            ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
            std::ofstream(table) << c.contents;
        }
        const Outcome outcome = start_game(dir_, {"DISPLAY"}, {"--scores"});
        ASSERT_TRUE(outcome.exited) << describe(outcome);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(test_process::count_lines(outcome.err), c.error_lines) << outcome.err;
    }
}

// Run from a folder holding every picture but one (missing, or a file that
// is no picture): the game stops before play, having printed only its
// start line, and names the picture.
TEST_F(GameBinary, StopsOnAMissingOrUnreadablePicture)
{
    for (const char* broken : PICTURES) {
        if (std::string(broken) == "feed.bmp") {
            continue;  // the game plays on without its hint
        }
        for (bool unreadable : {false, true}) {
            SCOPED_TRACE(std::string(broken) + (unreadable ? " unreadable" : " missing"));
            const std::string folder = dir_ + "/" + broken + (unreadable ? ".bad" : ".gone");
            mkdir(folder.c_str(), 0755);
            for (const char* name : PICTURES) {
                if (name != broken) {
                    std::ifstream from(std::string(RERADOR_DATA_DIR) + "/" + name,
                                       std::ios::binary);
                    std::ofstream(folder + "/" + name, std::ios::binary) << from.rdbuf();
                } else if (unreadable) {
                    std::ofstream(folder + "/" + name) << "BM but nothing more\n";
                }
            }
            const Outcome outcome = start_game(folder, {});
            ASSERT_TRUE(outcome.exited) << describe(outcome);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out, "Calling game()\n");
            EXPECT_EQ(test_process::count_lines(outcome.err), 1) << outcome.err;
            EXPECT_NE(outcome.err.find(broken), std::string::npos) << outcome.err;
        }
    }
}
