// What a key or a gamepad button is called: in the keys file ("LCONTROL",
// "JOY_B3", the library's constant without its KEY_ prefix) and in the
// game's sentences ("left control", "button 3").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rerador {

// A key is the library's scancode (1 to KEY_MAX - 1); a gamepad button n
// (from 1) is PAD_BUTTON_BASE + n, above every scancode.
using KeyCode = int;
constexpr int PAD_BUTTON_COUNT = 12;  // JOY_B1 to JOY_B12
constexpr KeyCode PAD_BUTTON_BASE = 1000;
constexpr KeyCode pad_button(int n)  // [1, PAD_BUTTON_COUNT]
{
    return PAD_BUTTON_BASE + n;
}
constexpr bool is_pad_button(KeyCode k)
{
    return k > PAD_BUTTON_BASE && k <= PAD_BUTTON_BASE + PAD_BUTTON_COUNT;
}

// The keys file's name of K; "" for a code with no name.
std::string key_name(KeyCode k);
// The code of a name as the keys file writes it, in any letter case.
std::optional<KeyCode> key_from_name(std::string_view name);
// How K reads in a sentence: "left control", "space", "A", "F11", "button 3".
std::string spoken_name(KeyCode k);

// Whether two names of the keys file are the same in any letter case.
bool same_name(std::string_view a, std::string_view b);

}  // namespace rerador
