// The safe-file module on a real temporary folder, with system calls made to
// fail through its seam.
#include "store/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "process.h"
#include "scoped_env.h"
#include "store/failing_calls.h"

using namespace rerador::store;

namespace {

using test_process::names_in;
using test_process::one_line;

// Gives each test an empty temporary folder and the path of one file in it, which does not exist
// until put writes it.
class SafeFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = test_process::make_temp_dir();
        path_ = dir_ + "/table";
    }
    void TearDown() override
    {
        // The call table is global, so a step left failing would carry over into the next test.
        file_calls = posix_file_calls;
        test_process::remove_tree(dir_);
    }
    void put(const std::string& contents)
    {
        std::string error;
        // A fatal assertion in a helper returns from the helper alone: the calling test is marked
        // as failed but runs on. The write goes through file_calls, so the real calls must be in
        // place when put is used.
        ASSERT_TRUE(write_file_atomically(path_, contents, error)) << error;
    }
    std::string dir_;
    std::string path_;
};

TEST(Folders, FollowTheXdgRules)
{
    struct Case {
        const char* name;
        const char* xdg_data;
        const char* xdg_config;
        const char* home;
        const char* data;
        const char* config;
    };
    // A null value stands for an unset variable, which is kept apart from an empty one. The two
    // folders are worked out separately: in the fifth row XDG_DATA_HOME is unset, XDG_CONFIG_HOME
    // is relative and there is no HOME to fall back on, so both come out empty.
    const Case table[] = {
        {"absolute XDG values win", "/x/data", "/x/conf", "/h", "/x/data/rerador",
         "/x/conf/rerador"},
        {"relative XDG values are ignored", "rel/data", "rel/conf", "/h", "/h/.local/share/rerador",
         "/h/.config/rerador"},
        {"empty XDG values are ignored", "", "", "/h", "/h/.local/share/rerador",
         "/h/.config/rerador"},
        {"unset XDG falls back on HOME", nullptr, nullptr, "/h", "/h/.local/share/rerador",
         "/h/.config/rerador"},
        {"neither gives nothing", nullptr, "rel", nullptr, "", ""},
        {"an empty HOME gives nothing", nullptr, nullptr, "", "", ""},
    };
    for (const Case& c : table) {
        ScopedEnv env;
        env.set("XDG_DATA_HOME", c.xdg_data);
        env.set("XDG_CONFIG_HOME", c.xdg_config);
        env.set("HOME", c.home);
        EXPECT_EQ(data_folder(), c.data) << c.name;
        EXPECT_EQ(config_folder(), c.config) << c.name;
    }
}

TEST_F(SafeFile, MakesMissingFoldersPrivateAndAcceptsExistingOnes)
{
    const std::string deep = dir_ + "/a/b/c";
    std::string error;
    ASSERT_TRUE(make_folders(deep, error)) << error;
    // The second call finds every folder already there and must succeed all the same.
    ASSERT_TRUE(make_folders(deep, error)) << error;
    struct stat info {};
    ASSERT_EQ(stat((dir_ + "/a").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode. The topmost new folder is the one checked,
    // so the private mode has to hold for the folders made on the way, not just for the last.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(deep.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));

    // A regular file now stands where a parent folder would have to be, so nothing can be made
    // below it.
    put("not a folder");
    EXPECT_FALSE(make_folders(path_ + "/below", error));
    EXPECT_TRUE(one_line(error)) << error;
    EXPECT_FALSE(make_folders("", error));
    EXPECT_TRUE(one_line(error)) << error;
}

TEST_F(SafeFile, ReadsWithinTheBoundOnly)
{
    std::string contents;
    std::string error;
    // Nothing has been put yet: a missing file has its own result, apart from a failed read.
    EXPECT_EQ(read_file(path_, 10, contents, error), ReadResult::missing);

    put("0123456789");
    EXPECT_EQ(read_file(path_, 10, contents, error), ReadResult::ok);
    EXPECT_EQ(contents, "0123456789");
    // The bound is inclusive: ten bytes pass a limit of 10 and exceed a limit of 9. The refused
    // read must also empty contents, which still holds the ten digits from the read before.
    EXPECT_EQ(read_file(path_, 9, contents, error), ReadResult::too_large);
    EXPECT_TRUE(contents.empty());
    EXPECT_TRUE(one_line(error)) << error;
    EXPECT_EQ(read_file(dir_, 10, contents, error), ReadResult::failed);
    EXPECT_TRUE(one_line(error)) << error;

    // The file replaced by a named pipe with no writer, which would hold a
    // blocking open for ever: read in a child, so that a hang shows as one.
    ASSERT_EQ(unlink(path_.c_str()), 0);
    ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
    // The function's return value becomes the child's exit status, and the error text travels back
    // through its stderr, so child.err can explain a failure. After five seconds the child counts
    // as hung.
    const test_process::Outcome child =
        test_process::run_in_child(dir_, std::chrono::seconds(5), [&] {
            const bool refused = read_file(path_, 10, contents, error) == ReadResult::failed &&
                                 one_line(error) && error.find(path_) != std::string::npos;
            std::fprintf(stderr, "%s", error.c_str());
            return refused ? 0 : 1;
        });
    EXPECT_FALSE(child.timed_out) << "reading a named pipe hung";
    EXPECT_TRUE(child.exited && child.status == 0) << child.err;
}

TEST_F(SafeFile, ReplacesWholeAndLeavesNothingBeside)
{
    put("old");
    put("new contents");
    std::string contents;
    std::string error;
    ASSERT_EQ(read_file(path_, 100, contents, error), ReadResult::ok);
    EXPECT_EQ(contents, "new contents");
    // The whole listing is compared, so a temporary file left by either write would show up here.
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{"table"});
    struct stat info {};
    ASSERT_EQ(stat(path_.c_str(), &info), 0);
    // The replaced file is readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SafeFile, AFailedStepLeavesTheOldFileAndSaysSoInOneLine)
{
    for (const failing_calls::Failure& c : failing_calls::FAILURES) {
        // After the rename the new contents are in place, whole.
        const char* const left = c.after_rename ? "new" : "old";
        file_calls = posix_file_calls;
        // The old contents are put back for every step, because a step that fails after the rename
        // leaves "new" behind for the next round.
        put("old");
        failing_calls::install(c.step);
        std::string error;
        // A failed folder flush is reported as a failure too, although the new contents are
        // already in place: false does not by itself mean that the old file is still there.
        EXPECT_FALSE(write_file_atomically(path_, "new", error)) << c.name;
        file_calls = posix_file_calls;
        EXPECT_TRUE(one_line(error)) << c.name << ": " << error;
        EXPECT_NE(error.find(path_), std::string::npos) << c.name << ": " << error;
        std::string contents;
        EXPECT_EQ(read_file(path_, 100, contents, error), ReadResult::ok) << c.name;
        EXPECT_EQ(contents, left) << c.name;
        // The new file must be cleaned up after each failure, whether it was never created, half
        // written or complete.
        EXPECT_EQ(names_in(dir_), std::vector<std::string>{"table"}) << c.name;
    }
}

TEST_F(SafeFile, MovesAsideWithoutOverwritingAnything)
{
    put("first damage");
    std::string error;
    const std::string first = move_aside(path_, error);
    ASSERT_FALSE(first.empty()) << error;
    // Searching backwards from position 0 can match at the start only, so this tests for a prefix.
    EXPECT_EQ(first.rfind(path_ + ".damaged-", 0), 0u) << first;

    // A second damaged file in the same second takes the next free name.
    put("second damage");
    const std::string second = move_aside(path_, error);
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(test_process::read_file(first), "first damage");
    EXPECT_EQ(test_process::read_file(second), "second damage");
    EXPECT_EQ(access(path_.c_str(), F_OK), -1);

    // The file has already been moved, so there is nothing left to move: the result is an empty
    // name with an error, and the two earlier files stay as they are.
    EXPECT_EQ(move_aside(path_, error), "");
    EXPECT_TRUE(one_line(error)) << error;
    EXPECT_EQ(names_in(dir_).size(), 2u);
}

// Only the new files of this file's writers that are gone: a writer that
// still runs (here, this test) may be about to rename its file into place.
TEST_F(SafeFile, LeftoversOfKilledWritersGoAndNothingElse)
{
    put("kept");
    // The id of a process that has already ended marks a writer that is gone; getpid gives one
    // that is surely running.
    const std::string gone = std::to_string(test_process::ended_process_id());
    const std::string running = std::to_string(getpid());
    // A leftover is named after its file, then ".new-", the writer's process id and a number. Only
    // the first two entries fit that with a dead writer. The rest each miss one point: a live
    // writer, another file's name, an id that is not a number, and no final number.
    const std::vector<std::string> left = {"table.new-" + gone + "-1",
                                           "table.new-" + gone + "-7",
                                           "table.new-" + running + "-1",
                                           "other.new-" + gone + "-1",
                                           "table.new-x-1",
                                           "table.new-" + gone + "-"};
    for (const std::string& name : left) {
        std::string error;
        ASSERT_TRUE(write_file_atomically(dir_ + "/" + name, "left", error)) << error;
    }
    remove_leftovers(path_);
    std::vector<std::string> stay = {"table", "table.new-" + running + "-1",
                                     "other.new-" + gone + "-1", "table.new-x-1",
                                     "table.new-" + gone + "-"};
    std::sort(stay.begin(), stay.end());
    EXPECT_EQ(names_in(dir_), stay);
    EXPECT_EQ(test_process::read_file(path_), "kept");
}

// A symlink in the lock's place, pointing nowhere, is not followed: the game
// creates nothing where it points and says why in one line.
TEST_F(SafeFile, TheLockNeverFollowsASymlink)
{
    const std::string target = dir_ + "/elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (dir_ + "/lock").c_str()), 0);
    // A wait of 0 makes the attempt fail at once instead of waiting for the lock.
    FileLock lock(dir_ + "/lock", 0);
    EXPECT_FALSE(lock.held());
    EXPECT_TRUE(one_line(lock.error())) << lock.error();
    EXPECT_NE(access(target.c_str(), F_OK), 0) << "the symlink's target was created";
}

// A folder handle refuses a symlink in the folder's place, writes and
// removes only inside the folder it opened, and keeps the whole-or-nothing
// write through every failing step.
TEST_F(SafeFile, AFolderHandleStaysInItsFolder)
{
    const std::string outside = dir_ + "/outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(symlink(outside.c_str(), (dir_ + "/linked").c_str()), 0);
    const Folder linked(dir_ + "/linked");
    EXPECT_FALSE(linked.is_open());
    EXPECT_TRUE(one_line(linked.error())) << linked.error();
    std::string error;
    // A handle that did not open must refuse to write; the empty folder outside shows that nothing
    // went through the link.
    EXPECT_FALSE(linked.write_atomically("a", "x", error));
    EXPECT_TRUE(names_in(outside).empty());

    const std::string inside = dir_ + "/inside";
    ASSERT_EQ(mkdir(inside.c_str(), 0700), 0);
    const Folder folder(inside);
    ASSERT_TRUE(folder.is_open()) << folder.error();
    ASSERT_TRUE(write_file_atomically(outside + "/victim", "theirs", error)) << error;
    // From inside, the first name leads to a file that really exists, so its removal can fail only
    // because the handle refuses the name. The other two name the parent folder and the folder
    // itself.
    for (const char* name : {"../outside/victim", "..", "."}) {
        EXPECT_FALSE(folder.remove(name)) << name;
    }
    EXPECT_EQ(names_in(outside), std::vector<std::string>{"victim"});

    for (const failing_calls::Failure& c : failing_calls::FAILURES) {
        // The folder is open already: only its flush can still fail.
        const bool written = c.step == failing_calls::Step::folder_open;
        // A failed rename leaves "old". A failed folder flush leaves "new" although the write
        // returns false, and the folder_open step leaves "new" with a write that returns true.
        const char* const left = written || c.after_rename ? "new" : "old";
        file_calls = posix_file_calls;
        ASSERT_TRUE(folder.write_atomically("table", "old", error)) << error;
        failing_calls::install(c.step);
        EXPECT_EQ(folder.write_atomically("table", "new", error), written) << c.name;
        file_calls = posix_file_calls;
        if (!written) {
            EXPECT_TRUE(one_line(error)) << c.name << ": " << error;
            // The caller passed just "table", yet the message must give the full path.
            EXPECT_NE(error.find(inside + "/table"), std::string::npos) << c.name << ": " << error;
        }
        EXPECT_EQ(test_process::read_file(inside + "/table"), left) << c.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"table"}) << c.name;
    }
}

TEST_F(SafeFile, ALockIsHeldByOneHolderAtATime)
{
    const std::string lock_path = dir_ + "/lock";
    {
        FileLock first(lock_path);
        ASSERT_TRUE(first.held()) << first.error();
        const int short_wait_ms = 50;
        // Both holders live in one process, so the lock must also exclude a second holder there. A
        // classic fcntl record lock, which belongs to the process, would let this one in.
        FileLock second(lock_path, short_wait_ms);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(one_line(second.error())) << second.error();
    }
    // Leaving the block destroyed the first holder and released its lock, so no wait is needed.
    // The lock's path can be used again.
    FileLock after(lock_path, 0);
    EXPECT_TRUE(after.held()) << after.error();

    // Taking a lock does not make the folder for it: a missing parent is an error, not a reason to
    // create one.
    FileLock nowhere(dir_ + "/missing/lock");
    EXPECT_FALSE(nowhere.held());
    EXPECT_TRUE(one_line(nowhere.error())) << nowhere.error();
}

}  // namespace
