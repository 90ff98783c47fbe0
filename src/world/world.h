// The world: every record of the game state and the globals that reach them.
//
// The state is a fixed set of ten records on the heap, each behind a global
// pointer, plus a few global scalars. Every rule and every drawing reads and
// writes them directly; allocate_memory / fill_data / free_memory (game.h)
// are their only owners. Field widths are part of the rules: unsigned
// positions, 16-bit energy and angles, float accumulators.
#pragma once

#include <allegro.h>

#include <cstdint>

namespace rerador {

// perso->flags bits.
constexpr std::uint32_t FLAG_SPEED_DIRTY = 1;  // bucket changed: recompute speed next step
constexpr std::uint32_t FLAG_FILLED = 4;       // this press of Space has filled
constexpr std::uint32_t FLAG_EMPTIED = 8;      // this press of Space has emptied
constexpr std::uint32_t FLAG_HALF_BITE = 16;   // toggled by every bite

// The player character.
struct Perso {
    std::uint32_t x;            // left edge, px
    std::uint32_t y;            // top edge, px
    std::uint16_t w;            // width used by the right-edge limit, px
    std::uint16_t h;            // height used by the bottom-edge limit, px
    std::int16_t energy;        // 0 or less is a defeat
    std::uint32_t flags;        // FLAG_* bits
    float fx;                   // fraction of a pixel still to move in x
    float fy;                   // fraction of a pixel still to move in y
    float speed;                // px per tick for each held arrow key
    float base_speed;           // speed with an empty bucket, px per tick
    std::int32_t air;           // [0, 300] ticks of air left inside the flood
    std::int32_t stomach_room;  // [0, 50] bites left before the stomach is full
    BITMAP* sprite;
};

struct Bucket {
    std::int32_t capacity;     // most units the bucket holds
    std::int32_t content;      // units in the bucket
    std::int32_t scoops_left;  // scoops before the flood drops by one
};

struct Troll {
    std::int32_t meal_delay;  // ticks before the troll may eat again
    std::int32_t face_ticks;  // ticks spent in the current face
    BITMAP* face;             // one of the three below: not owned
    BITMAP* face_normal;
    BITMAP* face_content;
    BITMAP* face_eating;
};

// A decorative bubble of a pool.
struct Bubble {
    std::int32_t x;      // absolute screen x, px
    std::int32_t y;      // distance from the pool's moving surface, px
    std::int8_t radius;  // [0, 4] px
    std::int16_t life;   // ticks left; 0 means regenerate on the next flood update
};

constexpr int POOL_BUBBLES = 30;  // room in each pool; the tank uses only the first 10

// A body of Rerador: the flood in the field, or the troll's tank.
struct ReradorPool {
    std::int32_t x;      // left edge, px
    std::int32_t y;      // top edge, px; for the tank 450 - level every tick
    std::int32_t level;  // depth, px; the flood may fall below 0 after the wave
    std::uint16_t w;     // width, px
    float drift;         // slow tide of the flood, in units still to apply
    Bubble bubbles[POOL_BUBBLES];
};

// One of the two dumps; exactly one is active at a time.
struct Dump {
    std::int32_t x;      // left edge, px
    std::int32_t y;      // top edge, px
    std::int32_t timer;  // ticks left while active
    std::uint8_t active;
    BITMAP* sprite;
    BITMAP* hint;  // panel shown at the open dump; only the right dump has one
};

// The Reradortor.
struct Cannon {
    std::uint32_t x;        // pivot, px
    std::uint32_t y;        // pivot, px
    std::int16_t length;    // barrel, px
    std::int16_t angle;     // [0, 180] degrees, 0 right, 90 up
    std::int32_t cooldown;  // [0, 300] ticks until it may fire
    BITMAP* sprite;
};

struct Target {
    std::int32_t x;      // centre, px
    std::int32_t y;      // centre, px
    std::int32_t timer;  // ticks until it moves
};

// The cannon's shot.
struct Wave {
    std::uint32_t x;     // start point, px
    std::uint32_t y;     // start point, px
    float fx;            // fraction of a pixel still to move in x
    float fy;            // fraction of a pixel still to move in y
    std::int16_t w;      // length of the shot, px
    std::int16_t phase;  // phase of the drawn sine curve, degrees (wraps)
    std::int16_t angle;  // flight direction, degrees
    BITMAP* sprite;      // w x 10 scratch image, redrawn every frame
    std::uint8_t active;
};

// The records, from allocate_memory to free_memory.
extern Perso* perso;
extern Troll* troll;
extern ReradorPool* flooding_rerador;  // the flood in the play field
extern ReradorPool* troll_rerador;     // the troll's tank
extern Bucket* bucket;
extern Dump* dump;   // right-hand dump
extern Dump* dump2;  // left-hand dump
extern Cannon* cannon;
extern Target* target;
extern Wave* wave;

// Global scalars.
extern std::int32_t score;
extern std::int32_t cyclecount;          // logic ticks completed; advanced by the main loop
extern std::uint8_t use_cannon;          // the Reradortor is unlocked
extern std::uint8_t game_ended;          // the victory screen has been shown
extern std::int32_t rerador_flow_spd;    // flood period, ticks
extern std::int32_t rerador_flow_delay;  // ticks counted towards the next period rise
extern BITMAP* bg;                       // 65x45 background tile
extern BITMAP* vscreen;                  // 800x600 back buffer, owned by the shell

}  // namespace rerador
