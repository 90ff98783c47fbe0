// The tick's input record and how it is read from the library's keyboard
// and the gamepad, through the bindings in force.
#pragma once

#include "controls.h"
#include "input_record.h"

namespace rerador {

// The keys of the tick being run. Set at the start of every tick and again
// when a box screen lets play resume; the keyboard commands read only this.
extern InputRecord tick_input;

// The game's keys as the library's key[] array and the gamepad hold them
// now, through the bindings in force.
InputRecord read_keyboard();

// read_keyboard() as a box screen leaves it: the box's own keys, Enter and
// Escape, count as eat and leave whatever the bindings, so that the victory
// screen's answer is in the record a replay keeps.
InputRecord read_keyboard_after_box();

// Whether a key or button of action A is held now.
bool is_action_held(Action a);

// The gamepad's state as the library reads it: nothing when no pad was found
// when the joystick was installed.
PadState read_first_pad();

// The library's scancode of a game key with the default bindings (any but
// focus_lost): what the bot and the headless driver hold.
int scancode_of(GameKey k);

}  // namespace rerador
