// The box and end screens in a real window with the real clocks: which keys
// end them, that no tick or second is counted while a box is up, and the end
// screens' five seconds.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "picture_checks.h"
#include "shell/shell.h"
#include "view/display.h"
#include "world/game.h"
#include "world/world.h"
#include "world_fixture.h"

using namespace rerador;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

long long ms_since(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// A screen that never returns would hang the run: past its deadline the
// watchdog asks for the window to close, which every wait gives way to.
class Watchdog {
public:
    explicit Watchdog(milliseconds deadline)
        : thread_([this, deadline] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cv_.wait_for(lock, deadline, [this] { return done_; })) {
                  close_requested = true;
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
        close_requested = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

class ModalScreens : public testing::Test {
protected:
    void SetUp() override
    {
        release_all_keys();
        clear_keybuf();
        game_spd_counter = 0;
        nb_fps_cycles = 0;
        fps_counter = 0;
    }

    void TearDown() override
    {
        if (are_clocks_running()) {
            stop_clocks();
        }
        release_all_keys();
        clear_keybuf();
        score = 0;
    }
};

struct Box {
    const char* name;
    std::function<int()> show;
    int key;     // the key that ends it
    int result;  // what it returns then
};

const Box boxes[] = {
    {"pause", [] { return rerador::pause(); }, KEY_ENTER, 0},
    {"cannon_splash", cannon_splash, KEY_ENTER, 0},
    {"victory_screen, Enter", [] { return static_cast<int>(victory_screen()); }, KEY_ENTER,
     static_cast<int>(TickResult::go_on)},
    {"victory_screen, Escape", [] { return static_cast<int>(victory_screen()); }, KEY_ESC,
     static_cast<int>(TickResult::victory_leave)},
};

}  // namespace

TEST_F(ModalScreens, KeyAlreadyHeldEndsABoxAtOnce)
{
    for (const Box& box : boxes) {
        release_all_keys();
        key[box.key] = 1;
        start_clocks();
        const auto start = Clock::now();
        EXPECT_EQ(box.show(), box.result) << box.name;
        EXPECT_LT(ms_since(start), 200) << box.name;
        EXPECT_TRUE(are_clocks_running()) << box.name;
        stop_clocks();
    }
}

// Another key is held first and does nothing; the box's own key, pressed
// 300 ms later, ends it. Meanwhile the 50 Hz clock does not tick, and once
// the box is gone it ticks again.
TEST_F(ModalScreens, BoxWaitsForItsKeyWithTheClocksStopped)
{
    for (const Box& box : boxes) {
        release_all_keys();
        game_spd_counter = 0;
        start_clocks();
        std::int32_t early = -1;
        std::int32_t late = -1;
        std::thread player([&] {
            std::this_thread::sleep_for(milliseconds(50));
            key[KEY_SPACE] = 1;
            early = game_spd_counter;
            std::this_thread::sleep_for(milliseconds(250));
            late = game_spd_counter;
            key[box.key] = 1;
        });
        const auto start = Clock::now();
        const Watchdog watchdog(milliseconds(3000));
        const int result = box.show();
        const long long waited = ms_since(start);
        player.join();
        EXPECT_EQ(result, box.result) << box.name;
        EXPECT_GE(waited, 300) << box.name;
        EXPECT_LT(waited, 300 + 250) << box.name;
        EXPECT_EQ(early, late) << box.name << ": ticks counted while the box was up";
        ASSERT_TRUE(are_clocks_running()) << box.name;
        rest(200);
        EXPECT_GE(game_spd_counter - late, 3) << box.name << ": the 50 Hz clock runs again";
        stop_clocks();
    }
}

// 0.7 s of play, 0.6 s of pause, 0.5 s of play: had the clocks run on, the
// seconds clock would have counted one second. The part of a second in
// progress when the box opened is lost too, as the clock restarts from zero.
TEST_F(ModalScreens, SecondsLeaveOutTheTimeABoxIsUp)
{
    start_clocks();
    rest(700);
    const std::int32_t ticks_before = game_spd_counter;
    std::thread player([] {
        std::this_thread::sleep_for(milliseconds(600));
        key[KEY_ENTER] = 1;
    });
    {
        const Watchdog watchdog(milliseconds(3000));
        rerador::pause();
    }
    player.join();
    release_all_keys();
    EXPECT_EQ(game_spd_counter, ticks_before) << "ticks counted while paused";
    rest(500);
    EXPECT_EQ(nb_fps_cycles, 0) << "the paused time or the lost part of a second was counted";
    EXPECT_GE(game_spd_counter - ticks_before, 20) << "the 50 Hz clock runs again";
    rest(600);
    EXPECT_EQ(nb_fps_cycles, 1) << "a whole second after the restart";
}

// A key typed one second into the end screen is kept and ends it as soon as
// its five seconds are over, not before.
TEST_F(ModalScreens, EndScreenTakesAKeyTypedDuringItsFiveSeconds)
{
    nb_fps_cycles = 42;
    score = 777;
    bool shown = false;
    std::thread player([&] {
        std::this_thread::sleep_for(milliseconds(1000));
        shown =
            static_cast<bool>(text_drawn(screen, "Left game after 42 seconds. You made 777 points.",
                                         200, 300, Align::left, COLOUR_WHITE));
        simulate_keypress(KEY_SPACE << 8 | ' ');
    });
    const auto start = Clock::now();
    const Watchdog watchdog(milliseconds(8000));
    leave_screen();
    const long long waited = ms_since(start);
    player.join();
    EXPECT_GE(waited, 5000);
    EXPECT_LT(waited, 5000 + 500);
    EXPECT_TRUE(shown) << "the summary line on the visible screen";
}
