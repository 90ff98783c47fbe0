// What the rules' files share among themselves; nothing outside the world
// includes this.
#pragma once

#include <cstdint>

namespace rerador {

// Positions are unsigned in the records but the rules compare them with
// signed values that may be negative (a flood below 0): every such test is
// made on these signed copies.
inline std::int64_t signed_of(std::uint32_t position)
{
    return static_cast<std::int64_t>(position);
}

// A new game starts with the Pause key taken as released.
void forget_pause_key();

}  // namespace rerador
