// The game's own window, opened as the game opens it: at a scale, as deep as
// the desktop, the frame's colours put in by the game, and a frame that waits for
// the retrace asleep rather than looking at the count every millisecond.
#include <allegro.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "clocks.h"
#include "data_home.h"
#include "display.h"
#include "display_window.h"
#include "tuning.h"
#include "world.h"

using namespace rerador;

namespace {

constexpr int SCALE = 2;  // a window that scales takes the desktop's depth
constexpr int WAITS = 20;
// Each wait sleeps for the X server's answer and for the retrace; a wait
// that polled as the library's does would sleep about 20 times at 50 Hz.
constexpr long MAX_SLEEPS_PER_WAIT = 6;

long voluntary_switches_of_this_thread()
{
    std::ifstream status("/proc/thread-self/status");
    std::string word;
    while (status >> word) {
        if (word == "voluntary_ctxt_switches:") {
            long n = 0;
            status >> n;
            return n;
        }
    }
    return -1;
}

class GameWindow : public testing::Test {
protected:
    void SetUp() override
    {
        ask_display(SCALE, false);
        ASSERT_TRUE(open_game_window());
    }
    void TearDown() override
    {
        stop_clocks();
        forget_game_window();
        release_present_cache();
        // The other tests' window: 8-bit, as the test's start opened it.
        set_color_depth(COLOUR_DEPTH);
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0);
        set_frame_placement({});
    }
    PrivateDataHome data_home_;  // display.conf is read from here
};

}  // namespace

TEST_F(GameWindow, IsAsDeepAsTheDesktopAndShowsTheFrame)
{
    EXPECT_EQ(bitmap_color_depth(screen), 32) << "the test's X server has 24-bit colour";
    // The colours an 8-bit window showed, as the end-to-end screenshots know them.
    clear_to_color(vscreen, COLOUR_CYAN);
    rectfill(vscreen, 100, 100, 199, 149, COLOUR_RED);
    game_spd_counter = 2;  // behind: no retrace wait
    present_frame();
    game_spd_counter = 0;
    EXPECT_EQ(getpixel(screen, 150 * SCALE, 120 * SCALE), makecol32(170, 0, 0)) << "red";
    EXPECT_EQ(getpixel(screen, 50 * SCALE, 50 * SCALE), makecol32(125, 255, 255)) << "cyan";
}

TEST_F(GameWindow, AFrameWaitsForTheRetraceAsleep)
{
    start_clocks();
    const long before = voluntary_switches_of_this_thread();
    ASSERT_GE(before, 0);
    for (int i = 0; i < WAITS; ++i) {
        const int seen = retrace_count;
        wait_for_retrace();
        EXPECT_NE(retrace_count, seen) << "wait " << i << " returned before the retrace";
    }
    const long sleeps = voluntary_switches_of_this_thread() - before;
    EXPECT_LE(sleeps, WAITS * MAX_SLEEPS_PER_WAIT);
    std::printf("%d retrace waits slept %ld times\n", WAITS, sleeps);
}
