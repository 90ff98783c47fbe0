// The player's bindings: which keys and gamepad buttons stand for each of
// the game's actions, how the text of a keys file is read into them and
// written back, and how the keys held now fill a tick's input record. The
// rules never see a binding: they read the record, so replays, the bot and
// the headless driver are the same whatever the player's keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_record.h"

namespace rerador {

// What a player can ask for with a key. The order is the keys file's.
enum class Action : std::uint8_t {
    walk_up,
    walk_down,
    walk_left,
    walk_right,
    bucket,  // fill and empty
    eat,
    aim_up,
    aim_down,
    fire,
    pause,
    leave,
    fullscreen,  // the shell's, not the rules'
    mute,        // the sound's
    music,       // the sound's
    count
};

constexpr int ACTION_COUNT = static_cast<int>(Action::count);
constexpr std::size_t MAX_KEYS_PER_ACTION = 4;
constexpr int PAD_BUTTON_COUNT = 12;  // JOY_B1 to JOY_B12

// A key is the library's scancode (1 to KEY_MAX - 1); a gamepad button n
// (from 1) is PAD_BUTTON_BASE + n, above every scancode.
using KeyCode = int;
constexpr KeyCode PAD_BUTTON_BASE = 1000;
constexpr KeyCode pad_button(int n)  // [1, PAD_BUTTON_COUNT]
{
    return PAD_BUTTON_BASE + n;
}
constexpr bool is_pad_button(KeyCode k)
{
    return k > PAD_BUTTON_BASE && k <= PAD_BUTTON_BASE + PAD_BUTTON_COUNT;
}

// The keys of each action, indexed by Action, in the order the player gave.
using Bindings = std::array<std::vector<KeyCode>, ACTION_COUNT>;

// The game's own keys (and F11, M, B, and the gamepad's buttons).
const Bindings& default_bindings();
// A set with no Alt, no Control and none of the keys desktops take.
const Bindings& desktop_safe_bindings();

// The bindings in force: the defaults until the game's start-up reads the
// player's file. Tools that play without a player never change them.
extern Bindings bindings;

const char* action_name(Action a);

// "LCONTROL", "F11", "JOY_B3": the name the keys file uses; "" for a code
// with no name.
std::string key_name(KeyCode k);
// The code of a name as the keys file writes it, in any letter case.
std::optional<KeyCode> key_from_name(std::string_view name);

// A line of a keys file the game could not take, with what was wrong.
struct BindingFault {
    int line;           // from 1
    std::string fault;  // one sentence; the file's words in it are not escaped
};

// Reads the text of a keys file over the defaults. Every line it cannot take
// is noted in FAULTS and leaves its action at its default keys.
Bindings parse_bindings(std::string_view text, std::vector<BindingFault>& faults);

// BINDINGS in the keys file's own format, one line per action.
std::string bindings_text(const Bindings& b);

// The state of a gamepad's first stick, its pad and its buttons.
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

// The tick's input record from the keys held in KEYS (indexed by scancode,
// as the library's key[]) and the gamepad's state, through B.
InputRecord record_from(const Bindings& b, const volatile char* keys, const PadState& pad);

// Whether any key or button of action A is held, through B.
bool is_held(const Bindings& b, Action a, const volatile char* keys, const PadState& pad);

// How the player's keys for A read in a sentence: "left control", "A or Z";
// the gamepad's buttons only when no key is bound.
std::string spoken_keys(const Bindings& b, Action a);

}  // namespace rerador
