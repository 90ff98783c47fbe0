// The loop of one game: every tick due is run and drawn, then the processor
// is given back until the next.
#include <allegro.h>

#include "display_window.h"
#include "input/input.h"
#include "seams.h"
#include "shell.h"
#include "sound/sound.h"
#include "view/display.h"
#include "view/window.h"
#include "world/game.h"
#include "world/world.h"

namespace rerador {

// rest(0) returns after some 58 microseconds under X11, so an idle loop built
// on it would wake thousands of times a second; a millisecond's sleep gives
// the processor back and still starts every tick within about a millisecond.
constexpr unsigned int IDLE_REST_MS = 1;
void (*yield_processor)() = [] { rest(IDLE_REST_MS); };
void (*before_tick)() = [] {};
bool (*next_tick_input)(InputRecord& input) = [](InputRecord& input) {
    input = read_keyboard();
    if (take_focus_lost()) {
        input.press(GameKey::focus_lost);
    }
    return true;
};

bool closed_in_play = false;

TickResult main_loop()
{
    if (!next_tick_input(tick_input)) {
        return TickResult::leave;
    }
    const TickResult step = move_everyone();
    return step == TickResult::go_on ? get_keypress() : step;
}

TickResult play()
{
    TickResult result = TickResult::go_on;
    closed_in_play = false;
    while (result == TickResult::go_on) {
        // Every tick due is run and drawn before the loop yields: a late
        // loop catches up with back-to-back tick-and-frame pairs. The close
        // button is heard at every tick, since the emulated retrace keeps the
        // frames in step with the clock and the counter seldom drains.
        while (game_spd_counter > 0) {
            tend_window();  // the fullscreen key, between two ticks
            before_tick();
            closed_in_play = close_requested;
            result = closed_in_play ? TickResult::leave : main_loop();
            sound::after_tick(result);
            if (result != TickResult::go_on) {
                break;  // a tick that ends the game draws no frame
            }
            ++cyclecount;
            display_all();
            ++fps_counter;
            --game_spd_counter;
        }
        if (close_requested && result == TickResult::go_on) {
            closed_in_play = true;
            result = TickResult::leave;  // closed while no tick was due
        }
        if (result == TickResult::go_on) {
            yield_processor();
        }
    }
    return result;
}

}  // namespace rerador
