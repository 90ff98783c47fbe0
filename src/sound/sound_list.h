// The game's sounds: one name and one file each, shared by the game that
// plays them and the art that makes them.
#pragma once

#include <cstddef>

namespace rerador::sound {

enum class Sound {
    fill,         // a slosh, repeated while Space keeps filling the bucket
    pour,         // the bucket emptied at the open dump
    bite,         // a bite of the flood (Enter)
    meal,         // the troll's gulp
    dump_switch,  // the open dump changes sides: a clunk
    dump_tick,    // soft ticks in the last two seconds before the dump changes
    low_air,      // repeating beep: air below a third of its bar in the flood
    low_energy,   // repeating beep: energy below a quarter of its bar
    unlock,       // the Reradortor given, with its screen: a short fanfare
    fire,         // a wave fired
    hit,          // the wave hits the target
    victory,      // jingles with the end and victory screens
    defeat,
    leave,
    music,  // the calm loop under play
};

constexpr std::size_t SOUND_COUNT = static_cast<std::size_t>(Sound::music) + 1;

// File names in the data folder, in the order of Sound.
constexpr const char* SOUND_FILES[SOUND_COUNT] = {
    "fill.wav",      "pour.wav",    "bite.wav",       "meal.wav",   "dump_switch.wav",
    "dump_tick.wav", "low_air.wav", "low_energy.wav", "unlock.wav", "fire.wav",
    "hit.wav",       "victory.wav", "defeat.wav",     "leave.wav",  "music.wav",
};

constexpr const char* file_of(Sound s)
{
    return SOUND_FILES[static_cast<std::size_t>(s)];
}

// The files' format: 16-bit signed mono PCM at this rate.
constexpr int SOUND_RATE = 22050;  // samples per second
constexpr int SOUND_BITS = 16;

}  // namespace rerador::sound
