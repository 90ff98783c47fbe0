// The bot: a player that decides the keys it holds from what is on screen.
//
// look() copies the handful of values a player can read off a frame into a
// Sight; bot_decide() turns a Sight (and the bot's memory of earlier frames)
// into the keys held for the next tick. The bot never reads a timer, the
// troll's hunger or the random generator, so its play is the play of a
// person who watches the screen closely.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace rerador {

// What one frame shows a player.
struct Sight {
    std::int32_t player_x = 0;        // character's left edge, px
    std::int32_t player_y = 0;        // character's top edge, px
    std::int32_t flood_edge = 0;      // row of the flood's lower edge (middle of its wave)
    bool right_dump_open = true;      // which of the two dumps is drawn
    std::int32_t bucket_content = 0;  // the "content / capacity" figure
    std::int32_t bucket_capacity = 1;
    std::int32_t energy_bar = 100;   // filled width of the energy bar, px (energy / 10)
    std::int32_t air_bar = 100;      // [0, 100] filled width of the air bar, px (air / 3)
    std::int32_t stomach_room = 50;  // [0, 50] bites left: half the stomach bar's empty part
    bool cannon_shown = false;       // the Reradortor stands on the field
    std::int32_t cannon_angle = 90;  // [0, 180] degrees of the drawn barrel
    std::int32_t cannon_bar = 0;     // [0, 100] filled width of the Reradortor bar; 100 is ready
    bool wave_shown = false;         // a shot is in flight
    std::int32_t target_x = 0;       // centre of the target, px
    std::int32_t target_y = 0;
    std::int32_t score = 0;  // the "Score" figure
};

// Reads the current frame's visible values from the world records.
Sight look();

// The keys held during one tick.
struct BotKeys {
    bool up = false;
    bool down = false;
    bool left = false;
    bool right = false;
    bool space = false;     // fill or empty the bucket
    bool enter = false;     // eat a bite
    bool aim_up = false;    // left Control
    bool aim_down = false;  // left Alt
    bool fire = false;      // left Shift

    // The scancodes of the held keys, in the order above.
    std::vector<int> scancodes() const;
};

// Writes the bot's keys into the library's key[] array: its keys held or
// released, every other key left alone.
void hold_keys(const BotKeys& keys);

// What the bot remembers between frames.
struct BotMemory {
    explicit BotMemory(std::uint32_t seed, bool fires = true) : rng(seed), fires(fires) {}

    std::mt19937 rng;              // the bot's own: the game re-seeds the C library's every tick
    bool fires;                    // uses the Reradortor once it is unlocked
    bool emptying = false;         // carrying the bucket to the dump rather than filling it
    bool catching_breath = false;  // out of the flood until the air bar is full again
    std::int32_t fill_goal = 0;    // units to scoop on this trip; 0 draws a new goal
    bool space_held = false;       // Space was held last tick
    bool press_filled = false;     // the current press of Space has filled (so it cannot empty)
    bool press_emptied = false;    // the current press of Space has emptied (so it cannot fill)
    std::int32_t last_content = 0;
    std::int32_t last_score = 0;
    std::int32_t target_x = -1;  // where the target was last seen
    std::int32_t target_y = -1;
    bool await_target_move = false;  // just hit: the target jumps away soon
    std::int32_t await_frames = 0;   // frames waited for that jump
    std::int32_t aim_angle = -1;     // angle chosen for the target where it stands
    std::int32_t fire_delay = -1;    // frames still to wait before firing at it
    bool shot_on_way = false;        // the shot in flight was fired at the target where it stands
};

// The keys to hold next tick, from this frame and the bot's memory.
BotKeys bot_decide(const Sight& sight, BotMemory& memory);

// How far the tip of a wave fired at `angle` passes from the target's centre
// (the larger of the two axis distances at its closest, px), and after how
// many ticks of flight; a wave that never comes near reports a large miss.
struct AimResult {
    std::int32_t miss;
    std::int32_t ticks;
};
AimResult aim_at(std::int32_t angle, std::int32_t target_x, std::int32_t target_y);

}  // namespace rerador
