#include "shell.h"

#include <allegro.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "best_replays.h"
#include "display.h"
#include "game.h"
#include "input.h"
#include "recording.h"
#include "replay/replay_store.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

std::atomic<std::int32_t> game_spd_counter{1};
std::atomic<std::int32_t> fps_counter{0};
std::atomic<std::int32_t> last_fps{1};
std::atomic<std::int32_t> avg_fps{20};
std::atomic<std::int32_t> nb_fps_cycles{0};
std::atomic<bool> close_requested{false};

namespace {

constexpr char WINDOW_TITLE[] = "Rerador";
constexpr char FALLBACK_NOTE[] = "set_gfx_mode() failed, using another driver.";
bool clocks_running = false;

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

// ---- Replays ----

constexpr char REPLAY_NOTE[] = "This was a replay.";
constexpr char REPLAY_STOPPED_NOTE[] = "This was a replay, stopped before its end.";
constexpr int REPLAY_BOX_MS = 2000;  // how long a replay shows a box screen before its answer
constexpr int REPLAY_BOX_POLL_MS = 10;

bool escape_in_replay = false;

// A replay is the viewer's to stop with Escape, at any tick.
bool replay_stop_requested()
{
    escape_in_replay = escape_in_replay || key[KEY_ESC];
    return escape_in_replay;
}

// A box screen in a replay: shown for a moment, then answered as recorded.
void show_recorded_answer(std::initializer_list<int>)
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(REPLAY_BOX_MS);
    while (clock::now() < until && !close_requested && !replay_stop_requested()) {
        rest(REPLAY_BOX_POLL_MS);
    }
}

// The replay's name: when the game ended, then the process, so two games
// never share one and the names sort by age.
std::string replay_name()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    char stamp[32] = "00000000-000000";
    if (gmtime_r(&now, &parts) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    }
    return std::string(stamp) + "-" + std::to_string(getpid());
}

// Keeps the game just played; a failure costs the replay, never the game.
void keep_replay(const replay::Replay& recording)
{
    const std::string folder = replay::replays_folder();
    if (folder.empty()) {
        return;  // no home to keep it in
    }
    std::string error;
    if (replay::save(folder, replay_name(), recording, best_game_replay_names(), error).empty()) {
        std::fprintf(stderr, "rerador: the game's replay was not kept: %s\n", error.c_str());
    }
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

}  // namespace

void increment_game_spd_counter()
{
    ++game_spd_counter;
}

void fps_timer()
{
    const std::int32_t frames = fps_counter;
    const std::int32_t seconds = nb_fps_cycles;
    last_fps = frames;
    avg_fps = (avg_fps * seconds + frames) / (seconds + 1);
    nb_fps_cycles = seconds + 1;
    fps_counter = 0;
}

void start_clocks()
{
    install_int_ex(increment_game_spd_counter, BPS_TO_TIMER(TICKS_PER_SECOND));
    install_int_ex(fps_timer, SECS_TO_TIMER(1));
    clocks_running = true;
}

void stop_clocks()
{
    remove_int(increment_game_spd_counter);
    remove_int(fps_timer);
    clocks_running = false;
}

bool are_clocks_running()
{
    return clocks_running;
}

// rest(0) returns after some 58 microseconds under X11, so an idle loop built
// on it would wake thousands of times a second; a millisecond's sleep gives
// the processor back and still starts every tick within about a millisecond.
constexpr unsigned int IDLE_REST_MS = 1;
void (*yield_processor)() = [] { rest(IDLE_REST_MS); };
void (*before_tick)() = [] {};

bool (*next_tick_input)(InputRecord& input) = [](InputRecord& input) {
    input = read_keyboard();
    return true;
};

int main_loop()
{
    if (!next_tick_input(tick_input)) {
        return RESULT_LEAVE;
    }
    switch (move_everyone()) {
        case 1:
            return RESULT_DEFEAT;
        case 2:
            return RESULT_VICTORY_LEAVE;
        default:
            return get_keypress();
    }
}

int play()
{
    int result = RESULT_CONTINUE;
    while (result == RESULT_CONTINUE) {
        // Every tick due is run and drawn before the loop yields: a late
        // loop catches up with back-to-back tick-and-frame pairs. The close
        // button is heard at every tick, since the emulated retrace keeps the
        // frames in step with the clock and the counter seldom drains.
        while (game_spd_counter > 0) {
            before_tick();
            result = close_requested ? RESULT_LEAVE : main_loop();
            if (result != RESULT_CONTINUE) {
                break;  // a tick that ends the game draws no frame
            }
            ++cyclecount;
            display_all();
            ++fps_counter;
            --game_spd_counter;
        }
        if (close_requested && result == RESULT_CONTINUE) {
            result = RESULT_LEAVE;  // closed while no tick was due
        }
        if (result == RESULT_CONTINUE) {
            yield_processor();
        }
    }
    return result;
}

void reset_clock_counters()
{
    game_spd_counter = 1;  // the first tick and frame run at once
    fps_counter = 0;
    last_fps = 1;
    avg_fps = 20;
    nb_fps_cycles = 0;
}

int game(const replay::Replay* shown)
{
    reset_clock_counters();
    allocate_memory();
    if (fill_data() != 0) {
        return 1;
    }
    const auto own_wait = wait_for_keys;
    if (shown != nullptr) {
        escape_in_replay = false;
        wait_for_keys = show_recorded_answer;
        start_playback(*shown, replay_stop_requested);
    } else {
        start_recording();
    }
    start_clocks();
    const int result = play();
    stop_clocks();
    int status = 0;
    if (shown != nullptr) {
        wait_for_keys = own_wait;
        const PlaybackOutcome outcome = finish_playback(result);
        end_screen_note = outcome.stopped ? REPLAY_STOPPED_NOTE : REPLAY_NOTE;
        if (!outcome.stopped && !close_requested && !outcome.matches(*shown)) {
            std::fprintf(stderr,
                         "rerador: the replay did not come to its recorded end (score %d, "
                         "recorded %d)\n",
                         outcome.score, shown->score);
            status = 1;
        }
    } else {
        keep_replay(finish_recording(result));
    }

    std::puts("Bringing gameover screen.");
    std::fflush(stdout);
    if (!close_requested) {  // a closed window leaves at once, with no end screen
        if (result == RESULT_DEFEAT) {
            defeat_screen();
        } else {
            leave_screen();
        }
    }
    end_screen_note = nullptr;
    return status;
}

int run(const replay::Replay* shown)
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
    const int status = game(shown);

    free_memory();
    destroy_bitmap(vscreen);
    vscreen = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return status;
}

}  // namespace rerador
