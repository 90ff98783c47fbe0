// The two clocks: the 50 Hz clock that makes ticks due and the 1 Hz clock
// that counts seconds and frames, and their counters.
#include <allegro.h>

#include <atomic>
#include <cstdint>

#include "shell.h"
#include "sound/sound.h"
#include "world/tuning.h"

namespace rerador {

namespace {

bool clocks_running = false;

}  // namespace

std::atomic<std::int32_t> game_spd_counter{1};
std::atomic<std::int32_t> fps_counter{0};
std::atomic<std::int32_t> last_fps{1};
std::atomic<std::int32_t> avg_fps{20};
std::atomic<std::int32_t> nb_fps_cycles{0};
std::atomic<bool> close_requested{false};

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
    sound::clocks_switched(true);
}

void stop_clocks()
{
    remove_int(increment_game_spd_counter);
    remove_int(fps_timer);
    clocks_running = false;
    sound::clocks_switched(false);
}

bool are_clocks_running()
{
    return clocks_running;
}

void reset_clock_counters()
{
    game_spd_counter = 1;  // the first tick and frame run at once
    fps_counter = 0;
    last_fps = 1;
    avg_fps = 20;
    nb_fps_cycles = 0;
}

}  // namespace rerador
