#include "input.h"

#include <allegro.h>

#include <algorithm>

namespace rerador {

namespace {

// The record's key each action fills (pause and the three that are not
// the rules' are handled apart).
constexpr GameKey GAME_KEY_OF[] = {
    GameKey::up,    GameKey::down,    GameKey::left, GameKey::right, GameKey::space,
    GameKey::enter, GameKey::control, GameKey::alt,  GameKey::shift,
};
constexpr int RULE_ACTIONS_WITH_ONE_BIT = static_cast<int>(Action::fire) + 1;

// Indexed by GameKey.
constexpr int SCANCODES[KEYBOARD_KEY_COUNT] = {
    KEY_UP,       KEY_DOWN, KEY_LEFT,   KEY_RIGHT, KEY_SPACE, KEY_ENTER,
    KEY_LCONTROL, KEY_ALT,  KEY_LSHIFT, KEY_P,     KEY_PAUSE, KEY_ESC,
};

bool held(KeyCode k, const volatile char* keys, const PadState& pad)
{
    if (is_pad_button(k)) {
        return (pad.buttons & (1u << (k - PAD_BUTTON_BASE - 1))) != 0;
    }
    return k > 0 && k < KEY_MAX && keys[k] != 0;
}

}  // namespace

InputRecord record_from(const Bindings& b, const volatile char* keys, const PadState& pad)
{
    InputRecord input;
    for (int a = 0; a < RULE_ACTIONS_WITH_ONE_BIT; ++a) {
        if (is_held(b, static_cast<Action>(a), keys, pad)) {
            input.press(GAME_KEY_OF[a]);
        }
    }
    // The Pause key keeps its own bit: the library reports it as a toggle,
    // which the rules count by its changes.
    for (KeyCode k : b[static_cast<int>(Action::pause)]) {
        if (held(k, keys, pad)) {
            input.press(k == KEY_PAUSE ? GameKey::pause : GameKey::p);
        }
    }
    if (is_held(b, Action::leave, keys, pad)) {
        input.press(GameKey::escape);
    }
    // The stick and the pad walk.
    for (const PadState::Directions& d : {pad.stick, pad.pad}) {
        if (d.up) {
            input.press(GameKey::up);
        }
        if (d.down) {
            input.press(GameKey::down);
        }
        if (d.left) {
            input.press(GameKey::left);
        }
        if (d.right) {
            input.press(GameKey::right);
        }
    }
    return input;
}

bool is_held(const Bindings& b, Action a, const volatile char* keys, const PadState& pad)
{
    const std::vector<KeyCode>& ks = b[static_cast<int>(a)];
    return std::any_of(ks.begin(), ks.end(), [&](KeyCode k) { return held(k, keys, pad); });
}

int scancode_of(GameKey k)
{
    return SCANCODES[static_cast<int>(k)];
}

InputRecord read_keyboard()
{
    return record_from(bindings, key, read_pad());
}

InputRecord read_keyboard_after_box()
{
    InputRecord input = read_keyboard();
    if (key[KEY_ENTER]) {
        input.press(GameKey::enter);
    }
    if (key[KEY_ESC]) {
        input.press(GameKey::escape);
    }
    return input;
}

bool is_action_held(Action a)
{
    return is_held(bindings, a, key, read_pad());
}

}  // namespace rerador
