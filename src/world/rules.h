// What the rules' files share among themselves; nothing outside the world
// includes this.
#pragma once

#include <cstdint>

namespace rerador {

// Positions are unsigned in the records; moves and limits are reckoned signed.
inline std::int64_t signed_of(std::uint32_t position)
{
    return static_cast<std::int64_t>(position);
}

// A new game starts with the Pause key taken as released.
void forget_pause_key();

}  // namespace rerador
