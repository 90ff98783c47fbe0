#pragma once

namespace rerador {

// Result of one logic tick, carried from the world step and the keyboard up
// to the main loop. The numbers are the ones the game has always used.
enum class TickResult : int {
    go_on = 0,
    leave = 1,          // Escape during play
    victory_leave = 2,  // Escape on the victory screen
    defeat = 5,         // energy gone or the field flooded
};

}  // namespace rerador
