// The game's own loop on a busy world, measured the way the baseline is:
// ticks per second, processor time per second, and the cost of each part of
// a tick and a frame.
//   rerador-bench-game SECONDS [rest0|rest1] [silent|muted|sound|bot|parts] [SCALE|full]
// Run from the data folder, in an X server. "parts" measures the parts alone
// and no play; "silent" leaves the sound module
// out, "muted" starts it with all sound off (the player's M), "sound" plays
// the effects and the music through the sound device; "bot" is a fresh game
// the bot plays, without the sound module, for the share of rows a typical
// game copies to the window. SCALE (1 to 4, default 1) is the window's;
// "full" is fullscreen on the X server's screen, the game's own way (no
// window manager is needed: the window is made the screen's size), the
// frame filling the screen's height through the sharp scaler.
#include <allegro.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_common.h"
#include "harness/bot.h"
#include "shell/display_window.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "view/display.h"
#include "world/action.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;

namespace {

bench::Yield chosen_yield = nullptr;
long yields = 0;

constexpr double SEGMENT_SECONDS = 8.0;  // play between refreshes of the world
constexpr int BUSY_SCORE = 9000;         // unlocked, far from victory

// A world with everything moving: cannon unlocked and firing, a wave in
// flight, the flood high enough for its streaks, the tank half full.
void make_busy()
{
    score = BUSY_SCORE;
    use_cannon = 1;
    cannon->cooldown = 0;
    perso->energy = 1000;
    perso->x = 300;
    perso->y = 300;
    flooding_rerador->level = 220;
    troll_rerador->level = 250;
    bucket->content = 120;
    perso->flags |= FLAG_SPEED_DIRTY;
    fire_wave();
}

// The player: walks left and right, keeps firing and sweeps the aim, as
// key presses only, the way the keyboard driver delivers them.
void hold_keys_for(double seconds, std::atomic<bool>& stop)
{
    const double until = bench::wall_seconds() + seconds;
    bool right = false;
    while (bench::wall_seconds() < until && !stop) {
        right = !right;
        key[KEY_RIGHT] = right;
        key[KEY_LEFT] = !right;
        key[KEY_LSHIFT] = 1;
        key[KEY_LCONTROL] = right;
        key[KEY_ALT] = !right;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    key[KEY_ESC] = 1;
}

void release_keys()
{
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
}

template <typename F>
double microseconds_each(int repeats, F&& f)
{
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    for (int i = 0; i < repeats; ++i) {
        f();
    }
    return std::chrono::duration<double, std::micro>(clock::now() - t0).count() / repeats;
}

// Costs of the parts, measured with the clocks stopped.
void measure_parts()
{
    constexpr int REPEATS = 2000;
    make_busy();
    key[KEY_RIGHT] = 1;
    key[KEY_LSHIFT] = 1;
    const double tick_us = microseconds_each(REPEATS, [] {
        if (main_loop() != TickResult::go_on || flooding_rerador->level > 400) {
            make_busy();
        }
        ++cyclecount;
    });
    release_keys();
    const double compose_us = microseconds_each(REPEATS, [] { compose_frame(); });
    // A whole frame into the window, as after a box screen; without the
    // retrace wait, as when the loop is behind.
    game_spd_counter = 2;
    const double copy_us = microseconds_each(REPEATS / 4, [] {
        window_needs_whole_frame();
        present_frame();
    });
    std::printf("parts tick_us=%.3f compose_us=%.3f copy_us=%.3f\n", tick_us, compose_us, copy_us);
}

// What present_frame copied: the share of the frame's rows, and of its
// pixels, per frame.
void report_present(const char* label)
{
    const double frames = static_cast<double>(present_counts.frames);
    std::printf("%s frames=%llu rows_copied=%llu share=%.4f pixel_share=%.4f\n", label,
                static_cast<unsigned long long>(present_counts.frames),
                static_cast<unsigned long long>(present_counts.rows_copied),
                static_cast<double>(present_counts.rows_copied) / (frames * SCREEN_HEIGHT),
                static_cast<double>(present_counts.pixels_copied) /
                    (frames * SCREEN_WIDTH * SCREEN_HEIGHT));
}

BotMemory* bot = nullptr;
double bot_until = 0;

// A fresh game the bot plays for SECONDS (new games as they end): the share
// of the frame's rows copied to the window.
int play_bot(double seconds)
{
    BotMemory memory(1);
    bot = &memory;
    before_tick = [] {
        hold_keys(bot_decide(look(), *bot));
        if (bench::wall_seconds() >= bot_until) {
            close_requested = true;  // the time is up: the game ends as if closed
        }
    };
    wait_for_keys = [](std::initializer_list<int> keys) { key[*keys.begin()] = 1; };
    bot_until = bench::wall_seconds() + seconds;
    while (!close_requested) {
        game_spd_counter = 1;
        start_clocks();
        const TickResult result = play();
        stop_clocks();
        release_keys();
        if (result != TickResult::go_on && !close_requested) {
            free_memory();  // a game that ended: the bot starts another
            allocate_memory();
            fill_data();
        }
    }
    report_present("present");
    free_memory();
    destroy_bitmap(vscreen);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    chosen_yield = bench::yield_named(argc > 2 ? argv[2] : "rest0");
    yield_processor = [] {
        ++yields;
        chosen_yield();
    };
    const std::string window = argc > 4 ? argv[4] : "1";
    const bool full = window == "full";
    const int scale = full ? 1 : std::atoi(window.c_str());
    if (scale < 1 || scale > 4 || !bench::start_library()) {
        return 1;
    }
    set_color_depth(COLOUR_DEPTH);
    ask_display(scale, full);  // the game's own window, at that scale or fullscreen
    if (!open_game_window()) {
        std::fprintf(stderr, "bench: cannot open the window: %s\n", allegro_error);
        return 1;
    }
    vscreen = create_bitmap(800, 600);
    allocate_memory();
    if (fill_data() != 0) {
        return 1;
    }
    // The parts are measured without the sound module: with it
    // started they would be the same figures under another mode's name.
    const std::string sound_mode = argc > 3 ? argv[3] : "silent";
    if (sound_mode == "bot") {
        return play_bot(seconds);
    }
    if (sound_mode == "parts") {
        measure_parts();
        return 0;
    }
    if (sound_mode != "silent") {
        sound::use_settings_file(false);
        sound::start(sound::Driver::autodetect, sound_mode == "muted");
    }

    present_counts = {};
    bench::CpuSampler sampler;
    sampler.start();
    long ticks = 0;
    double wall = 0;
    double cpu = 0;
    double xserver = 0;
    while (wall < seconds) {
        make_busy();
        release_keys();
        std::atomic<bool> stop{false};
        std::thread player(hold_keys_for, std::min(SEGMENT_SECONDS, seconds - wall + 0.01),
                           std::ref(stop));
        const std::int32_t ticks0 = cyclecount;
        const double cpu0 = bench::cpu_seconds();
        const double xserver0 = bench::xserver_cpu_seconds();
        const double t0 = bench::wall_seconds();
        game_spd_counter = 1;
        start_clocks();
        const TickResult result = play();
        stop_clocks();
        stop = true;
        player.join();
        wall += bench::wall_seconds() - t0;
        cpu += bench::cpu_seconds() - cpu0;
        xserver = xserver0 >= 0 ? xserver + bench::xserver_cpu_seconds() - xserver0 : -1;
        ticks += cyclecount - ticks0;
        if (result != TickResult::leave) {
            std::fprintf(stderr, "bench: the busy world ended with result %d\n",
                         static_cast<int>(result));
        }
    }
    sampler.stop();
    bench::report("game", ticks / wall, cpu / wall, sampler.per_second(), bench::peak_rss_kib());
    bench::report_xserver(xserver, wall);
    std::printf("game yields_per_s=%.1f\n", yields / wall);
    report_present("game-present");
    sound::stop();
    free_memory();
    destroy_bitmap(vscreen);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return 0;
}
END_OF_MAIN()
