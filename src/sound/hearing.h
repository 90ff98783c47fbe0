// What a player hears follows what the world shows: a Hearing is the handful
// of values a sound depends on, read from the world records after a tick;
// cues() compares two of them and says which sounds that tick brings.
// Nothing here changes the world or draws from the random generator.
#pragma once

#include <bitset>
#include <cstdint>

#include "sound_list.h"
#include "world/tick_result.h"
#include "world/tuning.h"

namespace rerador::sound {

struct Hearing {
    std::int32_t bucket_content = 0;  // units
    std::int32_t score = 0;
    bool half_bite = false;            // toggled by every bite
    std::int32_t meal_delay = 0;       // ticks before the troll may eat again
    bool right_dump_open = true;       // which dump is open
    std::int32_t dump_timer = 0;       // ticks the open dump stays open
    bool in_flood = false;             // the player's top edge is inside the flood
    std::int32_t air = 0;              // ticks of air left
    std::int16_t energy = 0;           // energy units
    bool cannon_unlocked = false;      // the Reradortor is given
    std::int32_t cannon_cooldown = 0;  // ticks until it may fire
    bool victory_shown = false;
};

// Reads the current values from the world records.
Hearing hear_world();

// The sounds one tick brings, by Sound. A repeating sound (is_repeating) is
// kept going while it is cued tick after tick; any other one starts afresh.
using Cues = std::bitset<SOUND_COUNT>;
Cues cues(const Hearing& before, const Hearing& after);

// The repeating sounds: each cue while one still sounds is already heard.
bool is_repeating(Sound s);

// The jingle that goes with a tick result that ends the game.
Sound end_jingle(TickResult result);

constexpr std::int32_t AIR_WARNING_FRACTION = 3;     // below a third of the bar
constexpr std::int32_t ENERGY_WARNING_FRACTION = 4;  // below a quarter of the bar
constexpr std::int32_t DUMP_WARNING_SECONDS = 2;
constexpr std::int32_t DUMP_TICKS_PER_SECOND = 2;

// Below these the warnings sound; and the dump ticks this often in its last
// seconds.
constexpr std::int32_t low_air_limit = AIR_MAX / AIR_WARNING_FRACTION;
constexpr std::int32_t low_energy_limit = ENERGY_MAX / ENERGY_WARNING_FRACTION;
constexpr std::int32_t dump_warning_ticks = DUMP_WARNING_SECONDS * TICKS_PER_SECOND;
constexpr std::int32_t dump_tick_period = TICKS_PER_SECOND / DUMP_TICKS_PER_SECOND;

}  // namespace rerador::sound
