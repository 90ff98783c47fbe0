// The game shell: start-up and shutdown, the two clocks and the main loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "input_record.h"
#include "replay/replay_file.h"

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
// With `shown`, the game is that recording played back instead of a new one.
int run(const replay::Replay* shown = nullptr);

// One game, from world creation to the end screen, recorded and kept in the
// replays folder. Returns 0, or 1 when the world could not be set up. With
// `shown`, plays that recording back at the game's pace instead (Escape stops
// it) and returns 1 also when it did not come to its recorded end.
int game(const replay::Replay* shown = nullptr);
// The catch-up loop of one game, until a tick reports an end; returns that result.
int play();
// One logic tick: its keys read into tick_input, the world step, then the
// keyboard commands unless the step ended the game.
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

// Where the keys of each tick come from: the keyboard in a game, a file in a
// replay. False when there are no more ticks (a replay ended or was stopped):
// the tick then leaves the game without running.
extern bool (*next_tick_input)(InputRecord& input);

}  // namespace rerador
