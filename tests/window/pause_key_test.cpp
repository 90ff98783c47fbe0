// The Pause key through the real X11 keyboard driver, pressed with xdotool:
// every press pauses exactly once, although the driver toggles the key's
// state on each press and never reports its release.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "box_answer.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// Presses and releases one key in the game's window, as a player would.
int press(const char* keysym)
{
    const std::string command =
        std::string(
            "xdotool search --sync --onlyvisible --classname allegro windowfocus --sync "
            "keydown ") +
        keysym + " sleep 0.1 keyup " + keysym;
    return std::system(command.c_str());
}

// Runs the keyboard commands every 10 ms for a while, as the game's ticks do.
void run_ticks(int count)
{
    for (int i = 0; i < count; ++i) {
        key[KEY_ENTER] = 0;  // the box's answer lasts one tick
        keyboard_commands_now();
        rest(10);
    }
}

}  // namespace

using PauseKey = World;

TEST_F(PauseKey, EveryPressPausesOnce)
{
    BoxAnswer enter(KEY_ENTER);
    run_ticks(5);
    ASSERT_EQ(enter.shown(), 0);
    for (int presses = 1; presses <= 3; ++presses) {
        ASSERT_EQ(press("Pause"), 0) << "xdotool failed";
        run_ticks(30);
        EXPECT_EQ(enter.shown(), presses) << "after press " << presses;
    }
}
