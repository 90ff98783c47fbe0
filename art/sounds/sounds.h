// The game's sound effects and its music, each made from the synthesiser's
// voices: its own pitch, length and shape, soft edges, no clipping.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/sound_list.h"

namespace sounds {

// Largest magnitude of each kind of sound, as a fraction of full scale: the
// effects share one level; the warning tick and the music sit below it.
constexpr double EFFECT_PEAK = 0.7;
constexpr double TICK_PEAK = 0.4;
constexpr double MUSIC_PEAK = 0.3;

// The samples of one sound, as the file holds them.
std::vector<std::int16_t> render(rerador::sound::Sound sound);

}  // namespace sounds
