// The game shell: start-up and shutdown, the two clocks and the main loop.
#pragma once

#include <atomic>
#include <cstdint>

namespace rerador {

// Clock counters, shared with the timer thread.
extern std::atomic<std::int32_t> game_spd_counter;  // logic ticks due and not yet run
extern std::atomic<std::int32_t> fps_counter;       // frames drawn in the current second
extern std::atomic<std::int32_t> last_fps;          // frames drawn in the last whole second
extern std::atomic<std::int32_t> avg_fps;           // running mean of frames per second
extern std::atomic<std::int32_t> nb_fps_cycles;     // seconds elapsed with the clocks running

// Set from the window's close button; every wait in the game gives way to it.
extern std::atomic<bool> close_requested;

// The whole program: start-up, one game, shutdown. Returns the exit status.
// `muted` starts the game with its sound off.
int run(bool muted = false);

// One game, from world creation to the end screen. Returns 0, or 1 when the
// world could not be set up.
int game();
// The catch-up loop of one game, until a tick reports an end; returns that result.
int play();
// One logic tick: the world step, then the keyboard unless the step ended the game.
int main_loop();

void increment_game_spd_counter();
void fps_timer();

// The clock counters' values before a game's first tick.
void reset_clock_counters();

// Install the 50 Hz clock, then the 1 Hz clock; and remove them in that order.
void start_clocks();
void stop_clocks();
bool are_clocks_running();

// How the loop gives the processor back between ticks.
extern void (*yield_processor)();

// Runs before every logic tick of the loop. The game does nothing here; a
// tool that plays the game in its window by itself holds its keys here.
extern void (*before_tick)();

}  // namespace rerador
