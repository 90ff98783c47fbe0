// The file of remembered on/off choices: a file that could not be read is
// never written over, and a save that keeps failing says so once per game.
#include "store/choices_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "process.h"
#include "scoped_env.h"
#include "store/failing_calls.h"

using namespace rerador::store;
namespace fs = std::filesystem;

namespace {

// The private folder is declared before file_, so it is built first and destroyed last, and the
// choices file's path lies inside it.
class ChoicesFileTest : public testing::Test {
protected:
    void TearDown() override
    {
        // file_calls is shared by the whole program and TearDown runs even after a failed
        // assertion, so a replaced call cannot reach the next test.
        file_calls = posix_file_calls;
    }
    void put(const std::string& text)
    {
        // An output stream creates a file but not its folders, and a test may put a file before
        // any save has made them.
        fs::create_directories(config_home_.dir() + "/rerador");
        std::ofstream(file_.path(), std::ios::binary) << text;
    }
    const PrivateFolder config_home_{"XDG_CONFIG_HOME"};
    ChoicesFile file_{"choices.conf", "# test choices", "test choices", {"first", "second"}};
};

// Reading the file fails as a file of mode 000 does for anyone but root
// (the tests may run as root, who could read it).
void make_reading_fail()
{
    file_calls.open = [](const char* path, int flags, mode_t mode) {
        // Opens for writing still go through, so the save itself must hold back. O_ACCMODE picks
        // out the access mode, since O_RDONLY is 0 on Linux and has no bit to test.
        if ((flags & O_ACCMODE) == O_RDONLY && std::strstr(path, "choices.conf") != nullptr &&
            (flags & O_DIRECTORY) == 0) {
            errno = EACCES;
            return -1;
        }
        return posix_file_calls.open(path, flags, mode);
    };
}

}  // namespace

TEST_F(ChoicesFileTest, RemembersEachChoiceByName)
{
    std::vector<bool> values{true, true};
    // The vector is both input and output: it goes in holding the defaults and, with no file
    // there, comes back unchanged.
    file_.load(values);
    EXPECT_EQ(values, (std::vector<bool>{true, true})) << "no file: the defaults";
    file_.save({false, true});
    EXPECT_EQ(test_process::read_file(file_.path()), "# test choices\nfirst off\nsecond on\n");
    put("second off\n# the player's own note\nfirst on\n");
    // Lines are matched by name, not position: second off comes first in the file yet clears
    // element 1.
    file_.load(values);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

TEST_F(ChoicesFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::string players_own = "# kept by hand\nfirst off\nsecond off\n";
    put(players_own);
    make_reading_fail();
    std::vector<bool> values{true, true};
    testing::internal::CaptureStderr();
    file_.load(values);
    file_.save({false, true});
    file_.save({true, false});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(values, (std::vector<bool>{true, true})) << "the defaults";
    EXPECT_EQ(test_process::count_lines(err), 1) << err;
    EXPECT_NE(err.find("cannot be remembered"), std::string::npos) << err;
    EXPECT_NE(err.find(file_.path()), std::string::npos) << err;
    file_calls = posix_file_calls;
    EXPECT_EQ(test_process::read_file(file_.path()), players_own);

    // The next game reads it and may write it again.
    file_.load(values);
    EXPECT_EQ(values, (std::vector<bool>{false, false}));
    // The successful load lifts the block that the failed one set on the same object, so this save
    // reaches the disk.
    file_.save({true, true});
    file_.load(values);
    EXPECT_EQ(values, (std::vector<bool>{true, true}));
}

TEST_F(ChoicesFileTest, ASaveThatKeepsFailingSaysSoOncePerGame)
{
    for (const failing_calls::Failure& failure : failing_calls::FAILURES) {
        if (failure.after_rename) {
            continue;  // the choices are on disk; the folder's flush alone failed
        }
        std::vector<bool> values{true, true};
        file_.load(values);
        failing_calls::install(failure.step);
        testing::internal::CaptureStderr();
        for (int press = 0; press < 3; ++press) {
            file_.save({press % 2 == 0, true});
        }
        // No file exists yet, so this load has nothing to read, but it makes the next failure
        // worth reporting again.
        file_.load(values);  // the next game
        file_.save({false, false});
        const std::string err = testing::internal::GetCapturedStderr();
        file_calls = posix_file_calls;
        // One report covers the three presses and the second comes from the save after the reload.
        EXPECT_EQ(test_process::count_lines(err), 2) << failure.name << ": " << err;
        EXPECT_NE(err.find("cannot save the test choices"), std::string::npos) << failure.name;
        // Nothing was stored before, so a failed save must leave no file, which also gives the
        // next failure a bare start.
        EXPECT_FALSE(fs::exists(file_.path())) << failure.name;
    }
}

TEST(ChoicesFileWords, AnAddedChoiceTakesItsOwnWordsAndMayBeLeftOut)
{
    ChoicesFile file{"choices.conf", "# test choices", "test choices", {"first", "second"}};
    // The off word comes before the on word: fill sharp reads as false and fill integer as true.
    file.add_choice("fill", "sharp", "integer");
    struct Case {
        const char* text;
        bool ok;
        std::vector<bool> values;  // from {true, true, true} given
    } const table[] = {
        {"first off\nsecond on\n", true, {false, true, true}},  // left out: as given
        {"first off\nsecond on\nfill sharp\n", true, {false, true, false}},
        {"fill integer\nsecond off\nfirst on\n", true, {true, false, true}},
        {"first off\nsecond on\nfill on\n", false, {true, true, true}},  // not its word
        {"first off\nsecond on\nfill sharp\nfill integer\n", false, {true, true, true}},
        {"first off\nfill integer\n", false, {true, true, true}},  // an on/off choice left out
        {"first off\nsecond sharp\nfill integer\n", false, {true, true, true}},
    };
    for (const Case& c : table) {
        std::vector<bool> values{true, true, true};
        EXPECT_EQ(file.parse(c.text, values), c.ok) << c.text;
        // A refused text must change nothing: in "first off, fill integer" the second choice is
        // missing, so first stays true although its own line was valid.
        EXPECT_EQ(values, c.values) << c.text;
    }
    EXPECT_EQ(file.format({true, false, true}),
              "# test choices\nfirst on\nsecond off\nfill integer\n");
    EXPECT_EQ(file.format({true, false, false}),
              "# test choices\nfirst on\nsecond off\nfill sharp\n");
}
