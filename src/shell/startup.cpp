// Start-up and shutdown: the library, the window and the back buffer around
// one game, and that game from the world's creation to its end screen.
#include <allegro.h>

#include <cstdio>

#include "display.h"
#include "game.h"
#include "record_game.h"
#include "shell.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

constexpr char WINDOW_TITLE[] = "Rerador";
constexpr char FALLBACK_NOTE[] = "set_gfx_mode() failed, using another driver.";

// Called on the window system's thread: only raise the flag.
void on_close_button()
{
    close_requested = true;
}

// One clear line on standard error for a start-up the game cannot survive.
int fail(const char* what)
{
    std::fprintf(stderr, "rerador: %s\n", what);
    return 1;
}

// Windowed first, then the library's own choice, then its safe mode; false
// when none gives an 800x600 mode.
bool enter_graphics_mode()
{
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) == 0) {
        return true;
    }
    std::fwrite(FALLBACK_NOTE, 1, sizeof FALLBACK_NOTE - 1, stderr);
    return set_gfx_mode(GFX_AUTODETECT, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) == 0 ||
           set_gfx_mode(GFX_SAFE, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) == 0;
}

// Plays the filled world until its end, then shows the end screen.
int play_filled_world()
{
    start_game_record();
    start_clocks();
    const TickResult result = play();
    stop_clocks();

    std::puts("Bringing gameover screen.");
    std::fflush(stdout);
    record_finished_game(result);
    if (close_requested) {
        return 0;  // the window was closed: leave at once, no end screen
    }
    if (result == TickResult::defeat) {
        defeat_screen();
    } else {
        leave_screen();
    }
    return 0;
}

}  // namespace

int game()
{
    reset_clock_counters();
    allocate_memory();
    const int status = fill_data() == 0 ? play_filled_world() : 1;
    free_memory();
    return status;
}

int run()
{
    // Without a display the library cannot start, and any further call would crash.
    if (allegro_init() != 0) {
        return fail(
            "cannot start the Allegro library: no X display could be opened (is DISPLAY set?)");
    }
    if (install_keyboard() != 0) {
        allegro_exit();
        return fail("cannot install the keyboard");
    }
    if (install_timer() != 0) {
        allegro_exit();
        return fail("cannot install the timer service");
    }
    set_color_depth(COLOUR_DEPTH);
    request_refresh_rate(REFRESH_RATE);

    if (!enter_graphics_mode()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Error setting graphics mode\n%s\n", allegro_error);
        return 1;
    }
    set_window_title(WINDOW_TITLE);
    set_close_button_callback(on_close_button);

    vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (vscreen == nullptr) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_exit();
        return fail("cannot create the 800x600 back buffer");
    }
    clear_bitmap(vscreen);

    std::puts("Calling game()");
    std::fflush(stdout);
    const int status = game();

    destroy_bitmap(vscreen);
    vscreen = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return status;
}

}  // namespace rerador
