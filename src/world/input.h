// The tick's input record and how it is read from the library's keyboard.
#pragma once

#include "input_record.h"

namespace rerador {

// The keys of the tick being run. Set at the start of every tick and again
// when a box screen lets play resume; the keyboard commands read only this.
extern InputRecord tick_input;

// The game's keys as the library's key[] array holds them now.
InputRecord read_keyboard();

// The library's scancode of a game key read from the keyboard (any but
// focus_lost).
int scancode_of(GameKey k);

}  // namespace rerador
