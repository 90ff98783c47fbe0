// The keys one logic tick acts on, read once at the start of the tick: what
// the keyboard commands see, and what a replay stores for the tick. Plain
// data, so that the replay format needs nothing of the library.
#pragma once

#include <cstdint>

namespace rerador {

// The keys the game reads during play, one bit each in an InputRecord, and
// after them what the window tells the tick.
enum class GameKey : std::uint8_t {
    up,
    down,
    left,
    right,
    space,
    enter,
    control,  // left Control: aim up
    alt,      // left Alt: aim down
    shift,    // left Shift: fire
    p,
    pause,
    escape,
    // Not a key: the window lost the focus before this tick and the player
    // wants a pause then. The keyboard commands take it as a press of P, so
    // a replay pauses at the same tick.
    focus_lost,
    count
};

constexpr int GAME_KEY_COUNT = static_cast<int>(GameKey::count);
// The bits read from the keyboard: every GameKey before focus_lost.
constexpr int KEYBOARD_KEY_COUNT = static_cast<int>(GameKey::focus_lost);

struct InputRecord {
    std::uint16_t held = 0;  // bit k set: GameKey k held

    static constexpr std::uint16_t bit(GameKey k)
    {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(k));
    }
    bool has(GameKey k) const
    {
        return (held & bit(k)) != 0;
    }
    void press(GameKey k)
    {
        held = static_cast<std::uint16_t>(held | bit(k));
    }
    friend bool operator==(InputRecord a, InputRecord b)
    {
        return a.held == b.held;
    }
    friend bool operator!=(InputRecord a, InputRecord b)
    {
        return a.held != b.held;
    }
};

// Every bit an InputRecord may have set.
constexpr std::uint16_t ALL_GAME_KEYS = static_cast<std::uint16_t>((1u << GAME_KEY_COUNT) - 1);

}  // namespace rerador
