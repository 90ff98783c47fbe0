/*
 * Samples Allegro's key[] array into an input record through one scancode table, which
 * scancode_of() shares, so both agree on every key.
 */
#include "input.h"

#include <allegro.h>

namespace rerador {

InputRecord tick_input;

namespace {

// Indexed by GameKey.
constexpr int SCANCODES[KEYBOARD_KEY_COUNT] = {
    KEY_UP,       KEY_DOWN, KEY_LEFT,   KEY_RIGHT, KEY_SPACE, KEY_ENTER,
    KEY_LCONTROL, KEY_ALT,  KEY_LSHIFT, KEY_P,     KEY_PAUSE, KEY_ESC,
};

}  // namespace

int scancode_of(GameKey k)
{
    return SCANCODES[static_cast<int>(k)];
}

InputRecord read_keyboard()
{
    InputRecord input;
    // Stops before focus_lost, which has no scancode, so that bit stays clear here; Up and Left
    // alone give held = 1 + 4 = 5.
    for (int k = 0; k < KEYBOARD_KEY_COUNT; ++k) {
        if (key[SCANCODES[k]]) {
            input.press(static_cast<GameKey>(k));
        }
    }
    return input;
}

}  // namespace rerador
