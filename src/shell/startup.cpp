// Start-up and shutdown: the library, the window and the back buffer around
// one game, and that game from the world's creation to its end screen.
#include <allegro.h>

#include <cstdio>
#include <string>

#include "best/best_replays.h"
#include "command_line.h"
#include "display_window.h"
#include "end_signals.h"
#include "record_game.h"
#include "recording.h"
#include "replay/replay_store.h"
#include "seams.h"
#include "shell.h"
#include "sound/sound.h"
#include "view/display.h"
#include "window_identity.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// Only the program plays sound; tests that run a game in a window do not.
bool with_sound = false;
bool start_muted = false;

// One clear line on standard error for a start-up the game cannot survive.
int fail(const char* what)
{
    std::fprintf(stderr, "rerador: %s\n", what);
    return EXIT_NO_START;
}

// ---- Replays ----

constexpr char REPLAY_NOTE[] = "This was a replay.";
constexpr char REPLAY_STOPPED_NOTE[] = "This was a replay, stopped before its end.";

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
    rest_for(BOX_READING_MS, replay_stop_requested);
}

// Keeps the game just played under its id, beside its line among the best
// games; a failure costs the replay, never the game.
void keep_replay(const replay::Replay& recording)
{
    const std::string folder = replay::replays_folder();
    if (folder.empty()) {
        return;  // no home to keep it in
    }
    std::string error;
    if (replay::save(folder, current_game_id(), recording, best_game_replay_names(), error)
            .empty()) {
        std::fprintf(stderr, "rerador: the game's replay was not kept: %s\n", error.c_str());
    }
}

// Plays the filled world until its end, recording it or playing `shown`
// back, then shows the end screen.
int play_filled_world(const replay::Replay* shown)
{
    // Sound is started once the game can surely run: a game that cannot
    // start says only why.
    if (with_sound) {
        sound::start(sound::Driver::autodetect, start_muted);
    }
    const auto own_wait = wait_for_keys;
    if (shown != nullptr) {
        escape_in_replay = false;
        wait_for_keys = show_recorded_answer;
        start_playback(*shown, replay_stop_requested);
    } else {
        start_game_record();
        start_recording();
    }
    start_clocks();
    const TickResult result = play();
    stop_clocks();
    std::puts("Bringing gameover screen.");
    std::fflush(stdout);

    int status = EXIT_PLAYED;
    if (shown != nullptr) {
        wait_for_keys = own_wait;
        best_shown = BestShown{};  // a replay is not a new game among the best
        const PlaybackOutcome outcome = finish_playback(result);
        end_screen_note = outcome.stopped ? REPLAY_STOPPED_NOTE : REPLAY_NOTE;
        if (!outcome.stopped && !closed_in_play && !outcome.refused.empty() && !outcome.diverged) {
            std::fprintf(stderr, "rerador: the replay is refused: %s\n", outcome.refused.c_str());
            status = EXIT_NO_START;
        } else if (!outcome.stopped && !closed_in_play && !outcome.matches(*shown)) {
            std::fprintf(stderr,
                         "rerador: the replay did not come to its recorded end (score %d, "
                         "recorded %d)\n",
                         outcome.score, shown->score);
            status = EXIT_NO_START;
        }
    } else {
        const replay::Replay& recording = finish_recording(result);
        // The game's line among the best games first, so that pruning knows
        // its place. A game they could not take has had its one line saying
        // it is not recorded: its replay is not kept either.
        if (record_finished_game(result)) {
            keep_replay(recording);
        }
    }

    if (!close_requested) {  // a closed window or a signal leaves at once, with no end screen
        if (result == TickResult::defeat) {
            defeat_screen();
        } else {
            leave_screen();
        }
    }
    end_screen_note = nullptr;
    sound::stop();
    return status;
}

}  // namespace

int game(const replay::Replay* shown)
{
    reset_clock_counters();
    allocate_memory();
    const int status = fill_data() == 0 ? play_filled_world(shown) : EXIT_NO_START;
    free_memory();
    release_frame_cache();
    return status;
}

int run(bool muted, const replay::Replay* shown)
{
    with_sound = true;
    start_muted = muted;
    const EndSignalsHeld held_until_caught;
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
    // A gamepad plays when the library finds one now: it never looks again.
    // None found is no fault.
    install_joystick(JOY_TYPE_AUTODETECT);
    set_color_depth(COLOUR_DEPTH);
    request_refresh_rate(REFRESH_RATE);
    identify_window();

    if (!open_game_window()) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("Error setting graphics mode\n%s\n", allegro_error);
        return EXIT_NO_START;
    }

    vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (vscreen == nullptr) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_exit();
        return fail("cannot create the 800x600 back buffer");
    }
    clear_bitmap(vscreen);

    picture_found_elsewhere = picture_folder_beside_program;
    std::puts("Calling game()");
    std::fflush(stdout);
    const int status = game(shown);

    forget_game_window();
    destroy_bitmap(vscreen);
    vscreen = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return status;
}

}  // namespace rerador
