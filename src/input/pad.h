// The gamepad: the state of its first stick, its pad and its buttons, as
// the library's joystick driver reads them once a tick.
#pragma once

#include <cstdint>

namespace rerador {

struct PadState {
    struct Directions {
        bool up = false;
        bool down = false;
        bool left = false;
        bool right = false;
    };
    Directions stick;
    Directions pad;
    std::uint16_t buttons = 0;  // bit n - 1 set: button n held
};

// The first gamepad's state as the library reads it: nothing when no pad
// was found when the joystick was installed.
PadState read_first_pad();

// Seam: the gamepad read into each tick's record. The game reads the first
// pad (read_first_pad); tests give a state, as no device exists on the test
// machines.
extern PadState (*read_pad)();

}  // namespace rerador
