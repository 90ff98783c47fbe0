// Recordings in other processes: killed at random moments, and two at once.
// Each runs the record_games program with a private XDG_DATA_HOME.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "best/best_games.h"
#include "process.h"

using namespace rerador;
using namespace rerador::best;

namespace {

constexpr std::chrono::seconds process_limit{120};

// Starts record_games COUNT KEPT with its output in OUT_PATH; returns its pid.
pid_t start_recording(const std::string& data_home, const std::string& out_path, int count,
                      int kept)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        close(out);
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        execl(RECORD_GAMES, RECORD_GAMES, std::to_string(count).c_str(),
              std::to_string(kept).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The ids of the whole lines the program printed: the games it had recorded.
std::vector<std::string> printed_ids(const std::string& out)
{
    std::vector<std::string> ids;
    std::size_t start = 0;
    for (std::size_t end = out.find('\n'); end != std::string::npos;
         start = end + 1, end = out.find('\n', start)) {
        ids.push_back(out.substr(start, out.find(' ', start) - start));
    }
    return ids;
}

// The games on file; the test fails when the file does not read whole.
std::set<std::string> ids_on_file(const std::string& folder, std::size_t kept)
{
    std::vector<Game> games;
    std::string why;
    const std::string text = test_process::read_file(folder + "/" + table_file);
    EXPECT_EQ(parse(text, games, why), Parsed::ok) << why;
    std::set<std::string> ids;
    for (const Game& g : games) {
        ids.insert(g.id);
    }
    EXPECT_EQ(ids.size(), games.size()) << "an id twice";
    EXPECT_LE(games.size(), kept);
    return ids;
}

// Whether a name in FOLDER holds PART.
bool any_named(const std::string& folder, const char* part)
{
    const std::vector<std::string> names = test_process::names_in(folder);
    return std::any_of(names.begin(), names.end(), [part](const std::string& name) {
        return name.find(part) != std::string::npos;
    });
}

bool running(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

int wait_exit_status(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Processes, AKilledRecordingLeavesAWholeTableWithEveryFinishedGame)
{
    const std::string dir = test_process::make_temp_dir();
    const std::string folder = dir + "/rerador";
    const std::string out_path = dir + "/out";
    constexpr int wanted = 300;  // recordings finished across all the runs
    constexpr int kept = 1000;   // more than will be recorded: every game stays
    constexpr int most_delay_us = 10000;
    constexpr int most_games_before_kill = 8;
    const std::uint32_t seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, most_delay_us);
    std::uniform_int_distribution<int> games_before_kill(1, most_games_before_kill);
    std::set<std::string> finished;
    int runs = 0;
    int killed = 0;
    int mid_write = 0;  // kills that left a new file half made
    for (; static_cast<int>(finished.size()) < wanted; ++runs) {
        // Killed once a few games are in, at a random moment of the next ones.
        const pid_t pid = start_recording(dir, out_path, kept, kept);
        const int games_in = games_before_kill(random);
        const auto deadline = std::chrono::steady_clock::now() + process_limit;
        while (test_process::count_lines(test_process::read_file(out_path)) < games_in &&
               running(pid) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        killed += WIFSIGNALED(status) ? 1 : 0;
        mid_write += any_named(folder, ".new-") ? 1 : 0;
        for (const std::string& id : printed_ids(test_process::read_file(out_path))) {
            finished.insert(id);
        }
        ASSERT_FALSE(finished.empty()) << "no game recorded in " << process_limit.count() << " s";
        const std::set<std::string> on_file = ids_on_file(folder, kept);
        for (const std::string& id : finished) {
            ASSERT_EQ(on_file.count(id), 1u) << id << " recorded, then lost (seed " << seed << ")";
        }
        ASSERT_FALSE(any_named(folder, "damaged"))
            << "a kill left a file that does not read (seed " << seed << ")";
    }
    std::printf("%d runs, %d killed, %d of them mid-write, %zu recordings finished (seed %u)\n",
                runs, killed, mid_write, finished.size(), seed);
    // Besides the finished games, each run can have left on file only the one
    // it was recording when it was killed, before it could print it.
    std::size_t unprinted = 0;
    for (const std::string& id : ids_on_file(folder, kept)) {
        unprinted += finished.count(id) == 0 ? 1 : 0;
    }
    EXPECT_LE(unprinted, static_cast<std::size_t>(runs)) << "games on file that no run recorded";
    test_process::remove_tree(dir);
}

TEST(Processes, TwoGamesRecordingAtOnceLoseNothing)
{
    const std::string dir = test_process::make_temp_dir();
    const std::string folder = dir + "/rerador";
    constexpr int each = 50;
    constexpr int kept = 4 * each;
    const pid_t first = start_recording(dir, dir + "/first", each, kept);
    const pid_t second = start_recording(dir, dir + "/second", each, kept);
    EXPECT_EQ(wait_exit_status(first), 0) << test_process::read_file(dir + "/first");
    EXPECT_EQ(wait_exit_status(second), 0) << test_process::read_file(dir + "/second");

    const std::set<std::string> on_file = ids_on_file(folder, kept);
    EXPECT_EQ(on_file.size(), 2u * each);
    for (const char* name : {"/first", "/second"}) {
        const std::vector<std::string> ids = printed_ids(test_process::read_file(dir + name));
        EXPECT_EQ(ids.size(), static_cast<std::size_t>(each)) << name;
        for (const std::string& id : ids) {
            EXPECT_EQ(on_file.count(id), 1u) << id;
        }
    }
    test_process::remove_tree(dir);
}

}  // namespace
