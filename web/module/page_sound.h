// The game's sound in a web page: the module follows the world after every
// tick with the game's own table of what each change brings (hearing.h) and
// hands the sounds due to the page, which plays the game's own files through
// Web Audio. Nothing here changes the world.
#pragma once

#include "sound/hearing.h"

namespace rerador::web {

struct PageSound {
    sound::Hearing last;  // the world as the last look heard it
    bool have_last = false;
    sound::Cues due;  // sounds brought since the page last took them
};

// The sound state of the game being played: part of a saved world.
extern PageSound page_sound;

}  // namespace rerador::web
