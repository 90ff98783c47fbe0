// How the keys and buttons held fill the tick's input record, through the
// bindings in force: from the library's keyboard and the gamepad in a game,
// from any key array in tests.
#pragma once

#include "bindings.h"
#include "pad.h"
#include "world/input_record.h"

namespace rerador {

// The tick's input record from the keys held in KEYS (indexed by scancode,
// as the library's key[]) and the gamepad's state, through B.
InputRecord record_from(const Bindings& b, const volatile char* keys, const PadState& pad);

// Whether any key or button of action A is held, through B.
bool is_held(const Bindings& b, Action a, const volatile char* keys, const PadState& pad);

// The game's keys as the library's key[] array and the gamepad hold them
// now, through the bindings in force.
InputRecord read_keyboard();

// read_keyboard() as a box screen leaves it: the box's own keys, Enter and
// Escape, count as eat and leave whatever the bindings, so that the victory
// screen's answer is in the record a replay keeps.
InputRecord read_keyboard_after_box();

// Whether a key or button of action A is held now.
bool is_action_held(Action a);

// The library's scancode of a game key with the default bindings (any but
// focus_lost): what the bot and the headless driver hold.
int scancode_of(GameKey k);

}  // namespace rerador
