// What the view needs of the clocks, which the shell owns: a box screen stops
// them while it waits and restarts them before play goes on, a frame looks at
// the ticks still due, the end screens print the seconds played, and every
// wait gives way to the window's close button.
#pragma once

#include <atomic>
#include <cstdint>

namespace rerador {

extern std::atomic<std::int32_t> game_spd_counter;  // logic ticks due and not yet run
extern std::atomic<std::int32_t> nb_fps_cycles;     // seconds elapsed with the clocks running

// Set from the window's close button; every wait in the game gives way to it.
extern std::atomic<bool> close_requested;

// Install the 50 Hz clock, then the 1 Hz clock; and remove them in that order.
void start_clocks();
void stop_clocks();
bool are_clocks_running();

}  // namespace rerador
