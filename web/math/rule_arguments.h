// The arguments the rules and the drawing pass to sin, cos and exp, written
// as the rules' files write them, and how far they range in the longest game
// a verifier plays. The native C library's results for them are what the web
// module must give (native_math.cpp); these name the domains that the build
// tabulates and the checks go through.
#pragma once

#include <cstdint>

#include "harness/verify.h"
#include "world/tuning.h"

namespace rerador::web {

// The ticks of the longest game the web player plays, the verifier's limit.
constexpr std::int32_t LONGEST_GAME_TICKS = static_cast<std::int32_t>(MAX_GAME_TICKS);

// The flood's tide, every TIDE_PERIOD ticks (flood.cpp).
inline double tide_angle(std::int32_t tick)
{
    return tick * POOL_PI / DEGREES_PER_HALF_TURN;
}

// The barrel, the shot's launch and its flight (action.cpp, cannon.cpp,
// play_field.cpp): an aim in [CANNON_ANGLE_MIN, CANNON_ANGLE_MAX].
inline double aim_angle(std::int16_t degrees)
{
    return degrees * CANNON_PI / DEGREES_PER_HALF_TURN;
}

// A pool's surface in column i at a tick (play_field.cpp); drawn truncated
// to a row.
inline double surface_angle(int column, std::int32_t tick)
{
    return column * POOL_PI / DEGREES_PER_HALF_TURN + tick * POOL_PI / DEGREES_PER_HALF_TURN;
}

// The shot's curve at a phase in degrees (play_field.cpp); drawn truncated.
inline double curve_angle(int degrees)
{
    return degrees * CANNON_PI / DEGREES_PER_HALF_TURN;
}

// The player's speed with a load (action.cpp): exp of this.
inline double load_exponent(std::int32_t capacity, std::int32_t content)
{
    const double load = static_cast<double>(content);
    return -(LOAD_SLOWDOWN / capacity) * load;
}

}  // namespace rerador::web
