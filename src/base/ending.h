// How a game ended: the one list that the shell decides, the best games'
// table keeps and a replay records. Each file writes it in its own words.
#pragma once

#include <cstdint>

namespace rerador {

enum class Ending : std::uint8_t {
    defeat,         // energy gone or the field flooded
    leave,          // Escape during play
    victory_leave,  // Escape on the victory screen
    closed,         // the window's close button, or a signal, during play
    count
};

constexpr int ENDING_COUNT = static_cast<int>(Ending::count);

}  // namespace rerador
