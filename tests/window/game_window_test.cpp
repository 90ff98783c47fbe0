// The game's own window, opened as the game opens it: at a scale, as deep as
// the desktop, the frame's colours put in by the game, a frame that waits for
// the retrace asleep rather than looking at the count every millisecond, a
// frame sent to the X server as soon as it is copied, and the player away
// when the window goes out of sight.
#include <allegro.h>
#include <gtest/gtest.h>
// After allegro.h, which they need, and after the test library, whose names
// Xlib's macros would take.
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "data_home.h"
#include "shell/display_window.h"
#include "view/clocks.h"
#include "view/display.h"
#include "view/window.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;

namespace {

constexpr int SCALE = 2;  // a window that scales takes the desktop's depth
constexpr int WAITS = 20;
// Each wait sleeps until the retrace, once, or again when it meets the timer
// thread on the lock the retrace is told under; a wait that polled as the
// library's does would sleep about 20 times at 50 Hz.
constexpr long MAX_SLEEPS_PER_WAIT = 4;
// Far longer than the X server takes to draw a frame it was sent.
constexpr auto SEND_LIMIT = std::chrono::seconds(2);
// Far longer than the X server takes to tell the game its window was hidden.
constexpr auto SIGHT_LIMIT = std::chrono::seconds(2);
// After a new graphics mode the window's comings and goings are the mode's
// own for half a second; past this they are the player's.
constexpr auto MODE_SETTLED = std::chrono::milliseconds(700);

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

// The library's input poll, which also sends the X server what the game
// left queued, held off while this lives.
class InputPollHeld {
public:
    InputPollHeld()
    {
        _unix_bg_man->disable_interrupts();
    }
    ~InputPollHeld()
    {
        _unix_bg_man->enable_interrupts();
    }
    InputPollHeld(const InputPollHeld&) = delete;
    InputPollHeld& operator=(const InputPollHeld&) = delete;
};

// One pixel of the game's window as another client of the X server sees it:
// what the server has drawn, whatever the game still holds.
unsigned long pixel_seen_by(Display* other, int x, int y)
{
    XImage* image = XGetImage(other, _xwin.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return ~0UL;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

// Whether the game takes the player as away (the tick's focus_lost) within
// SIGHT_LIMIT.
bool away_within_limit()
{
    const auto until = std::chrono::steady_clock::now() + SIGHT_LIMIT;
    while (std::chrono::steady_clock::now() < until) {
        if (take_focus_lost()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Another client's window over WIDTH x HEIGHT of the screen's top-left
// corner, where the game's window lies without a window manager; one no
// manager would handle, so that nothing else (the focus) changes.
Window cover(Display* other, int width, int height)
{
    XSetWindowAttributes a{};
    a.override_redirect = True;
    const Window w =
        XCreateWindow(other, DefaultRootWindow(other), 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect, &a);
    XMapRaised(other, w);
    XSync(other, False);
    return w;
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

TEST_F(GameWindow, AFrameIsSentToTheServerAsItIsCopied)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    constexpr unsigned long RED_ON_A_24_BIT_SERVER = 0xAA0000;  // 170 0 0
    clear_to_color(vscreen, COLOUR_RED);
    bool seen = false;
    {
        const InputPollHeld held;  // nothing else sends it
        game_spd_counter = 2;      // behind: no retrace wait
        present_frame();
        game_spd_counter = 0;
        const auto until = std::chrono::steady_clock::now() + SEND_LIMIT;
        while (!seen && std::chrono::steady_clock::now() < until) {
            seen = pixel_seen_by(other, 50 * SCALE, 50 * SCALE) == RED_ON_A_24_BIT_SERVER;
            if (!seen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    XCloseDisplay(other);
    EXPECT_TRUE(seen) << "the frame stayed queued in the game until the library's next poll";
}

TEST_F(GameWindow, OutOfSightIsAwayAsALostFocusIs)
{
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    std::this_thread::sleep_for(MODE_SETTLED);
    const int w = SCREEN_WIDTH * SCALE;
    const int h = SCREEN_HEIGHT * SCALE;
    struct Case {
        const char* name;
        // Hides the window or not; returns what shows it again.
        std::function<std::function<void()>(Display*)> hide;
        bool away;
    } const table[] = {
        {"a window over half of it",
         [w, h](Display* d) -> std::function<void()> {
             const Window c = cover(d, w / 2, h);
             return [d, c] { XDestroyWindow(d, c); };
         },
         false},
        {"a window over all of it",
         [w, h](Display* d) -> std::function<void()> {
             const Window c = cover(d, w, h);
             return [d, c] { XDestroyWindow(d, c); };
         },
         true},
        {"unmapped, as a minimised window is",
         [](Display* d) -> std::function<void()> {
             XUnmapWindow(d, _xwin.wm_window);
             XSync(d, False);
             return [d] { XMapWindow(d, _xwin.wm_window); };
         },
         true},
    };
    for (const Case& c : table) {
        const std::function<void()> show_again = c.hide(other);
        EXPECT_EQ(away_within_limit(), c.away) << c.name;
        show_again();
        XSync(other, False);
        EXPECT_FALSE(away_within_limit()) << c.name << ": in sight again";
    }
    XCloseDisplay(other);
}
