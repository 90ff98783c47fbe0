// Start-up and shutdown of the whole program: run() in a child process under
// an X server, with the mode-setting call refusing the drivers each case names.
#include <allegro.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "best/best_games.h"
#include "fake_library.h"
#include "process.h"
#include "shell/end_signals.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "shell/window_identity.h"
#include "store/failing_calls.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;
using test_process::Outcome;

namespace {

constexpr char FALLBACK_SENTENCE[] = "set_gfx_mode() failed, using another driver.";
constexpr auto CHILD_LIMIT = std::chrono::seconds(30);

// What the child saw of itself, written after run() returned.
struct Observed {
    std::vector<int> drivers_tried;  // mode requests before the first text-mode request
    bool back_buffer_created = false;
};

void write_observed(const std::string& path)
{
    std::ofstream note(path);
    for (int card : fake_library::mode_requests) {
        if (card == GFX_TEXT) {
            break;
        }
        note << card << ' ';
    }
    bool created = false;
    for (const auto& size : fake_library::bitmaps) {
        created = created || (size.first == SCREEN_WIDTH && size.second == SCREEN_HEIGHT);
    }
    note << '\n' << created << '\n';
}

Observed read_observed(const std::string& path)
{
    Observed seen;
    std::ifstream note(path);
    std::string drivers;
    std::getline(note, drivers);
    std::istringstream cards(drivers);
    for (int card = 0; cards >> card;) {
        seen.drivers_tried.push_back(card);
    }
    note >> seen.back_buffer_created;
    return seen;
}

// A stand-in for the program the library starts to show its message box:
// it keeps the message (the last argument) and answers as its OK button does.
void install_message_box(const std::string& dir)
{
    const std::string bin = dir + "/bin";
    mkdir(bin.c_str(), 0755);
    std::ofstream script(bin + "/xmessage");
    script << "#!/bin/sh\n"
              "for message; do :; done\n"
              "printf '%s' \"$message\" > '"
           << dir << "/message'\n"
           << "exit 101\n";
    script.close();
    chmod((bin + "/xmessage").c_str(), 0755);
}

// The child's stand-in for the window manager's close message.
void close_on_signal(int)
{
    close_requested = true;
}

// The whole program in a child, with the given drivers refused.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = test_process::make_temp_dir();
        install_message_box(dir_);
        path_ = "PATH=" + dir_ + "/bin:" + std::getenv("PATH");
    }
    void TearDown() override
    {
        test_process::remove_tree(dir_);
    }

    // Plays until the window is closed: at once when closed_from_start,
    // else when the child is sent SIGUSR1 by while_running.
    Outcome start(const std::set<int>& refused, bool closed_from_start,
                  const std::function<void(pid_t)>& while_running = nullptr,
                  const std::function<void()>& in_child = nullptr)
    {
        return test_process::run_in_child(
            dir_, CHILD_LIMIT,
            [&] {
                putenv(path_.data());
                if (in_child) {
                    in_child();
                }
                fake_library::refused_drivers = refused;
                close_requested = closed_from_start;
                signal(SIGUSR1, close_on_signal);
                const int status = run();
                write_observed(dir_ + "/observed");
                return status;
            },
            while_running);
    }

    Observed observed() const
    {
        return read_observed(dir_ + "/observed");
    }
    std::string message() const
    {
        return test_process::read_file(dir_ + "/message");
    }

    std::string dir_;
    std::string path_;
};

struct FallbackCase {
    const char* name;
    std::set<int> refused;
    std::vector<int> drivers_tried;
    int status;
    std::string err;
    std::string out;
    bool game_entered;  // and so a back buffer made and no message box
};

// The X server's window of the game's class, or "" when there is none yet.
std::string game_window()
{
    const std::string window_class =
        std::string("(\"") + WINDOW_CLASS_NAME + "\" \"" + WINDOW_CLASS + "\")";
    std::string text;
    if (FILE* pipe = popen("xwininfo -root -children", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            if (std::string(line).find(window_class) != std::string::npos) {
                text = line;
            }
        }
        pclose(pipe);
    }
    return text;
}

}  // namespace

// The game is closed as soon as it runs, so each case ends without a key.
TEST_F(Startup, DriverFallback)
{
    const std::string played = "Calling game()\nBringing gameover screen.\n";
    const FallbackCase cases[] = {
        {"windowed accepted", {}, {GFX_AUTODETECT_WINDOWED}, 0, "", played, true},
        {"windowed refused, autodetection accepted",
         {GFX_AUTODETECT_WINDOWED},
         {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT},
         0,
         FALLBACK_SENTENCE,
         played,
         true},
        {"every driver refused",
         {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT, GFX_SAFE},
         {GFX_AUTODETECT_WINDOWED, GFX_AUTODETECT, GFX_SAFE},
         1,
         FALLBACK_SENTENCE,
         "",
         false},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((dir_ + "/message").c_str());
        const Outcome outcome = start(c.refused, true);
        ASSERT_TRUE(outcome.exited)
            << "signal " << outcome.signal << ", timed out " << outcome.timed_out
            << "\nstdout: " << outcome.out << "\nstderr: " << outcome.err;
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, c.out);

        const Observed seen = observed();
        EXPECT_EQ(seen.drivers_tried, c.drivers_tried);
        EXPECT_EQ(seen.back_buffer_created, c.game_entered);
        if (c.game_entered) {
            EXPECT_EQ(message(), "");
        } else {
            EXPECT_EQ(message(), std::string("Error setting graphics mode\n") +
                                     fake_library::REFUSAL_TEXT + "\n");
        }
    }
}

// The window carries the game's name and class while it plays, and closing it ends the
// program cleanly with status 0.
TEST_F(Startup, WindowTitleAndClose)
{
    std::string window;
    const Outcome outcome = start({}, false, [&](pid_t child) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The window exists from the library's start; its title comes with the mode.
        while (window.find("\"Rerador\"") == std::string::npos &&
               std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            window = game_window();
        }
        kill(child, SIGUSR1);
    });
    ASSERT_TRUE(outcome.exited) << "timed out " << outcome.timed_out;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(window.find("\"Rerador\""), std::string::npos) << window;
    EXPECT_EQ(outcome.out, "Calling game()\nBringing gameover screen.\n");
    EXPECT_EQ(outcome.err, "");
}

// A game whose recording fails ends as any other: one line on standard error
// says why, the exit status is 0 and the table on file is untouched.
TEST_F(Startup, ARecordingThatFailsIsOneLineAndTheGameEndsNormally)
{
    const std::string not_a_folder = dir_ + "/file";
    const std::string data_home = dir_ + "/data";
    const std::string table = data_home + "/rerador/" + best::table_file;
    test_process::remove_tree(data_home);
    struct Case {
        const char* name;
        std::string data_home;
        std::function<void()> in_child;
    };
    const Case cases[] = {
        {"a folder that cannot be made", not_a_folder + "/data", nullptr},
        {"a full disk", data_home, [] { failing_calls::install(failing_calls::Step::write); }},
    };
    std::ofstream(not_a_folder) << "a file where a folder should be\n";
    std::vector<std::string> notes;
    best::Game earlier;
    earlier.date = best::now_date();
    earlier.id = "earlier";
    ASSERT_TRUE(best::record(earlier, data_home + "/rerador", notes).kept);
    const std::string before = test_process::read_file(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string env = "XDG_DATA_HOME=" + c.data_home;
        const Outcome outcome = start({}, true, nullptr, [&] {
            putenv(const_cast<char*>(env.c_str()));
            if (c.in_child) {
                c.in_child();
            }
        });
        ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "Calling game()\nBringing gameover screen.\n");
        EXPECT_EQ(test_process::count_lines(outcome.err), 1) << outcome.err;
        EXPECT_EQ(outcome.err.rfind("rerador: ", 0), 0u) << outcome.err;
        EXPECT_EQ(test_process::read_file(table), before);
    }
}

// A signal while the unlock or the victory box waits for its key ends the
// game as the close button does: the box gives way, the game is in the table
// as closed, and the program dies of the signal it was sent, never of an
// abort. The score is raised past the box's threshold before a tick, so the
// world step opens the box at once.
namespace {

std::string box_marker;  // written when the box starts waiting
std::int32_t score_before_box = 0;
void (*poll_box_keys)(std::initializer_list<int>) = nullptr;

void raise_score_once()
{
    if (cyclecount == 1) {
        score = score_before_box;
    }
}

void note_box_then_wait(std::initializer_list<int> keys)
{
    std::ofstream(box_marker) << "up\n";
    poll_box_keys(keys);
}

}  // namespace

TEST_F(Startup, AnEndSignalInABoxEndsTheGameAsClosed)
{
    struct Case {
        const char* name;
        std::int32_t score;
        int signal;
    };
    const Case cases[] = {
        {"the unlock box, SIGTERM", UNLOCK_SCORE + 1, SIGTERM},
        {"the victory box, SIGINT", VICTORY_SCORE + 1, SIGINT},
        {"the victory box, SIGHUP", VICTORY_SCORE + 1, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data_home = dir_ + "/data";
        test_process::remove_tree(data_home);
        box_marker = dir_ + "/box-up";
        std::remove(box_marker.c_str());
        score_before_box = c.score;
        bool box_seen = false;
        const Outcome outcome = test_process::run_in_child(
            dir_, CHILD_LIMIT,
            [&] {
                putenv(path_.data());
                const std::string env = "XDG_DATA_HOME=" + data_home;
                putenv(const_cast<char*>(env.c_str()));
                before_tick = raise_score_once;
                poll_box_keys = wait_for_keys;
                wait_for_keys = note_box_then_wait;
                const int status = run();
                end_as_signalled();
                return status;
            },
            [&](pid_t child) {
                const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!box_seen && std::chrono::steady_clock::now() < give_up) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    box_seen = !test_process::read_file(box_marker).empty();
                }
                kill(child, c.signal);
            });
        EXPECT_TRUE(box_seen);
        EXPECT_FALSE(outcome.exited) << "status " << outcome.status << "\n" << outcome.err;
        EXPECT_EQ(outcome.signal, c.signal) << outcome.err;
        EXPECT_FALSE(outcome.timed_out);
        const std::string table =
            test_process::read_file(data_home + "/rerador/" + best::table_file);
        EXPECT_NE(table.find("window-closed"), std::string::npos) << table;
        EXPECT_EQ(table.find(".new-"), std::string::npos);
    }
}
