// The game shell: start-up and shutdown, the two clocks and the main loop.
#pragma once

#include <atomic>
#include <cstdint>

#include "replay/replay_file.h"
#include "view/clocks.h"
#include "world/tick_result.h"

namespace rerador {

// What the view reads of the clocks (game_spd_counter, nb_fps_cycles,
// close_requested, start_clocks, stop_clocks, are_clocks_running) is declared
// in clocks.h; the shell defines it all.

// The other clock counters, shared with the timer thread.
extern std::atomic<std::int32_t> fps_counter;  // frames drawn in the current second
extern std::atomic<std::int32_t> last_fps;     // frames drawn in the last whole second
extern std::atomic<std::int32_t> avg_fps;      // running mean of frames per second

// The whole program: start-up, one game, shutdown. Returns the exit status.
// `muted` starts the game with its sound off. With `shown`, the game is that
// recording played back instead of a new one.
int run(bool muted = false, const replay::Replay* shown = nullptr);

// One game, from the world's creation to the end screen and its release,
// recorded and kept in the replays folder. Returns 0, or 1 when the world
// could not be set up. With `shown`, plays that recording back at the game's
// pace instead (Escape stops it), and returns 1 also when it did not come to
// its recorded end.
int game(const replay::Replay* shown = nullptr);
// The catch-up loop of one game, until a tick reports an end; returns that result.
TickResult play();
// Whether the last play() ended because the window was closed (or a signal
// asked the game to end) while the game was in play; a close that comes
// after the game's own end leaves it as it ended.
extern bool closed_in_play;
// One logic tick: its keys read into tick_input, the world step, then the
// keyboard commands unless the step ended the game.
TickResult main_loop();

void increment_game_spd_counter();
void fps_timer();

// The clock counters' values before a game's first tick.
void reset_clock_counters();

// The replaceable functions of the whole game are in seams.h.

}  // namespace rerador
