#include "pad.h"

#include <allegro.h>

#include "key_names.h"

namespace rerador {

namespace {

// The stick's two axes as four directions, as the library judges them.
PadState::Directions directions(const JOYSTICK_STICK_INFO& s)
{
    PadState::Directions d;
    if (s.num_axis >= 2) {
        d.left = s.axis[0].d1 != 0;
        d.right = s.axis[0].d2 != 0;
        d.up = s.axis[1].d1 != 0;
        d.down = s.axis[1].d2 != 0;
    }
    return d;
}

}  // namespace

PadState (*read_pad)() = read_first_pad;

PadState read_first_pad()
{
    PadState pad;
    if (num_joysticks == 0) {
        return pad;
    }
    poll_joystick();
    const JOYSTICK_INFO& j = joy[0];
    if (j.num_sticks > 0) {
        pad.stick = directions(j.stick[0]);
    }
    // The pad (the hat) is the first later stick that only reads on or off.
    for (int s = 1; s < j.num_sticks; ++s) {
        if (j.stick[s].flags & JOYFLAG_DIGITAL) {
            pad.pad = directions(j.stick[s]);
            break;
        }
    }
    for (int b = 0; b < j.num_buttons && b < PAD_BUTTON_COUNT; ++b) {
        if (j.button[b].b) {
            pad.buttons = static_cast<std::uint16_t>(pad.buttons | (1u << b));
        }
    }
    return pad;
}

}  // namespace rerador
