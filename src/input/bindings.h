// The player's bindings: which keys and gamepad buttons stand for each of
// the game's actions, and how the text of a keys file is read into them and
// written back. The rules never see a binding: they read the tick's input
// record, so replays, the bot and the headless driver are the same whatever
// the player's keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_names.h"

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

// A line of a keys file the game could not take, with what was wrong.
struct BindingFault {
    int line;           // from 1
    std::string fault;  // one sentence; the file's words in it are printable ASCII
};

// Reads the text of a keys file over the defaults. Every line it cannot take
// is noted in FAULTS and leaves its action at its default keys.
Bindings parse_bindings(std::string_view text, std::vector<BindingFault>& faults);

// BINDINGS in the keys file's own format, one line per action.
std::string bindings_text(const Bindings& b);

// How the player's keys for A read in a sentence: "left control", "A or Z";
// the gamepad's buttons only when no key is bound.
std::string spoken_keys(const Bindings& b, Action a);

}  // namespace rerador
