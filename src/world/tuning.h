// Every tuning value of the game, named once with its unit and grouped by
// the record it tunes. A bare number in a rule is a smell unless it is 0 or 1.
#pragma once

#include <cstdint>

namespace rerador {

// Screen and clocks.
constexpr int SCREEN_WIDTH = 800;     // px
constexpr int SCREEN_HEIGHT = 600;    // px
constexpr int COLOUR_DEPTH = 8;       // bits per pixel, palette mode
constexpr int REFRESH_RATE = 85;      // Hz, a request the driver may ignore
constexpr int TICKS_PER_SECOND = 50;  // logic ticks (and frames) per second
constexpr int FIELD_WIDTH = 650;      // play field, px
constexpr int FIELD_HEIGHT = 450;     // play field, px

// Indices into the library's default palette, which the game never changes.
constexpr int COLOUR_BLACK = 0;      // field frame, box fill, transparent in pictures
constexpr int COLOUR_DARK_BLUE = 1;  // air bar frame
constexpr int COLOUR_GREEN = 2;      // bucket and speed bar frames, cannon bar fill
constexpr int COLOUR_RED = 4;        // energy, speed fill, cannon bar frame, wave, unlock title
constexpr int COLOUR_MAGENTA = 5;    // cannon barrel
constexpr int COLOUR_CYAN = 76;      // air bar fill
constexpr int COLOUR_POOL_SURFACE = 137;  // pool surfaces and bubbles, tank frame, stomach fill
constexpr int COLOUR_TARGET_RING = 138;
constexpr int COLOUR_STOMACH_FRAME = 183;
constexpr int COLOUR_STREAK_DARK = 184;   // pool streaks, target rings
constexpr int COLOUR_STREAK_LIGHT = 185;  // pool streaks, target ring
constexpr int COLOUR_BUCKET_FILL = 190;
constexpr int COLOUR_POOL_BODY = 210;
constexpr int COLOUR_WHITE = 255;     // texts, box frames, the tank's meal line
constexpr int TRANSPARENT_TEXT = -1;  // text background: none

// Background tile.
constexpr int BG_TILE_W = 65;        // px
constexpr int BG_TILE_H = 45;        // px
constexpr int BG_TILES_ACROSS = 10;  // tiles per row: 10 x 65 = 650
constexpr int BG_TILES_DOWN = 10;    // tiles per column: 10 x 45 = 450

// Player start.
constexpr std::uint32_t PERSO_START_X = 295;   // px
constexpr std::uint32_t PERSO_START_Y = 350;   // px
constexpr std::uint16_t PERSO_W = 60;          // px
constexpr std::uint16_t PERSO_H = 101;         // px
constexpr std::int16_t ENERGY_MAX = 1000;      // energy units
constexpr float PERSO_BASE_SPEED = 15.0f;      // px per tick with an empty bucket
constexpr std::int32_t AIR_MAX = 300;          // ticks of air
constexpr std::int32_t STOMACH_ROOM_MAX = 50;  // bites

// Bucket.
constexpr std::int32_t BUCKET_START_CAPACITY = 300;  // units

// Troll.
constexpr std::int32_t TROLL_FIRST_MEAL_DELAY = 300;  // ticks before the first meal
constexpr int TROLL_FACE_SIZE = 150;                  // px, square

// Pools.
constexpr std::int32_t FLOOD_X = 1;              // px
constexpr std::int32_t FLOOD_Y = 10;             // px
constexpr std::int32_t FLOOD_START_LEVEL = 200;  // px
constexpr std::uint16_t FLOOD_W = 649;           // px
constexpr std::int32_t TANK_X = 700;             // px
constexpr std::int32_t TANK_BOTTOM = 450;        // px: the tank fills upward from this row
constexpr std::int32_t TANK_START_LEVEL = 100;   // px
constexpr std::uint16_t TANK_W = 90;             // px
constexpr std::int32_t FLOOD_START_PERIOD = 16;  // ticks between period rises, plus one

// Dumps.
constexpr std::int32_t DUMP_RIGHT_X = 523;        // px
constexpr std::int32_t DUMP_LEFT_X = 0;           // px
constexpr std::int32_t DUMP_Y = 380;              // px
constexpr std::int32_t DUMP_FIRST_OPENING = 150;  // ticks the right dump is open at the start
constexpr int DUMP_W = 143;                       // px
constexpr int DUMP_H = 94;                        // px
constexpr int HINT_W = 300;                       // px
constexpr int HINT_H = 70;                        // px

// Reradortor, target and wave.
constexpr std::uint32_t CANNON_X = 325;           // barrel pivot, px
constexpr std::uint32_t CANNON_Y = 449;           // barrel pivot, px
constexpr std::int16_t CANNON_LENGTH = 50;        // barrel, px
constexpr std::int16_t CANNON_START_ANGLE = 90;   // degrees: straight up
constexpr std::int32_t CANNON_RELOAD = 300;       // ticks after firing
constexpr int CANNON_PIVOT_X = 20;                // px, in the cannon picture
constexpr int CANNON_PIVOT_Y = 70;                // px, in the cannon picture
constexpr std::int32_t TARGET_START_X = 590;      // px
constexpr std::int32_t TARGET_START_Y = 125;      // px
constexpr std::int32_t TARGET_START_TIMER = 300;  // ticks
constexpr std::int16_t WAVE_LENGTH = 100;         // px
constexpr int WAVE_SPRITE_H = 10;                 // px

// ---- Rules ----

// World step.
constexpr std::int32_t UNLOCK_SCORE = 8000;       // points: above this the Reradortor is given
constexpr std::int32_t VICTORY_SCORE = 32000;     // points: above this the victory screen shows
constexpr std::int32_t FLOOD_DEFEAT_LEVEL = 435;  // px of flood that lose the field
// A bite comes back on the ticks whose low three bits are 0 (every 8th).
constexpr std::int32_t STOMACH_REGAIN_MASK = 7;
constexpr std::int32_t FIELD_RIGHT_LIMIT = 648;   // px: a right edge at or left of it may step
constexpr std::int32_t FIELD_BOTTOM_LIMIT = 448;  // px: a bottom edge at or above it may step
constexpr float HALF_PIXEL = 0.5f;                // accumulated fraction that becomes a pixel
// Where the limits above stop the player: the last step right starts at
// x + w = 648, the last step down at y + h = 448. The start row lies below
// the lowest row the Down key reaches.
constexpr std::int32_t PERSO_MAX_X = FIELD_RIGHT_LIMIT - PERSO_W + 1;      // px
constexpr std::int32_t PERSO_LOWEST_Y = FIELD_BOTTOM_LIMIT - PERSO_H + 1;  // px

// Player body.
constexpr std::int32_t FIELD_NEAR_LIMIT = 1;      // px: a left or top edge past it may step
constexpr std::int16_t STEP_ENERGY_COST = 1;      // energy per movement call
constexpr std::int16_t DROWNING_ENERGY_COST = 7;  // energy per tick in the flood without air
constexpr std::int32_t AIR_REFILL = 3;            // air per tick out of the flood
constexpr double LOAD_SLOWDOWN = 3.0;             // a full bucket divides speed by e^this
constexpr double SPEED_FLOOR = 0.5;               // px per tick added to every loaded speed

// Keyboard commands.
constexpr std::int32_t SCOOPS_PER_FLOOD_UNIT = 5;  // scoops that lower the flood by one
constexpr std::int32_t TANK_TOP_LEVEL = 449;       // px: the dumps stop feeding a tank this deep
constexpr std::int16_t BITE_ENERGY = 25;           // energy per bite
constexpr std::int16_t BITE_FULL_THRESHOLD = 949;  // energy above it: a bite fills up
constexpr std::int16_t CANNON_ANGLE_MIN = 0;       // degrees: pointing right
constexpr std::int16_t CANNON_ANGLE_MAX = 180;     // degrees: pointing left

// Flood.
constexpr std::int32_t FLOOD_STEADY_PERIOD = 15;        // ticks per unit, whatever the score
constexpr std::int32_t FLOOD_POINTS_PER_PERIOD = 1000;  // points that shorten the period by a tick
constexpr std::int32_t FLOOD_REFILL_LEVEL = 100;  // px: below this the flood refills every tick
constexpr std::int32_t TIDE_PERIOD = 5;           // ticks: the drift changes on every 5th
constexpr double TIDE_AMPLITUDE = 2.0;            // units of drift per change at the crest
// Two values of pi, each kept where it has always been used: the positions
// they round to differ.
constexpr double POOL_PI = 3.141592653589793;  // the tide and the pools' surfaces
constexpr double CANNON_PI = 3.14159;          // the barrel, the wave and its flight
constexpr double DEGREES_PER_HALF_TURN = 180.0;
constexpr float TIDE_UNIT = 1.0f;       // drift worth one unit of level
constexpr int TANK_BUBBLES = 10;        // bubbles the tank uses
constexpr int BUBBLE_LIFE_RANGE = 300;  // ticks: new lives are 0..299
constexpr int BUBBLE_RADIUS_RANGE = 5;  // px: new radii are 0..4
constexpr int BUBBLE_MARGIN = 5;        // px kept free at each side of a pool
constexpr int FLOOD_BUBBLE_DEPTH = 20;  // px: least distance below the surface
constexpr int TANK_BUBBLE_DEPTH = 15;   // px: least distance below the surface

// A bubble shrinks to the next radius once its life is down to these.
struct BubbleShrink {
    std::int16_t life;   // ticks left
    std::int8_t radius;  // radius it shrinks from
};
constexpr BubbleShrink BUBBLE_SHRINKS[] = {{199, 4}, {149, 3}, {49, 2}};

// Troll.
constexpr std::int32_t MEAL_LEVEL = 400;  // px: the tank must be deeper to be eaten
constexpr std::int32_t MEAL_DELAY = 400;  // ticks between meals
constexpr std::int32_t MEAL_SIZE = 333;   // px of tank per meal
constexpr std::int32_t MEAL_POINTS = 1000;
constexpr std::int32_t MEAL_BUCKET_GROWTH = 20;      // units of capacity
constexpr std::int32_t LEAK_SLOWEST = 7;             // ticks per unit at no score
constexpr std::int32_t LEAK_POINTS_PER_STEP = 2000;  // points per quicker step, before the unlock
constexpr std::int32_t LEAK_AFTER_UNLOCK = 3;        // ticks per unit just after the unlock
constexpr std::int32_t LEAK_RESTART_SCORE = 11000;   // points the leak's second ladder starts from
constexpr std::int32_t LEAK_POINTS_PER_LATE_STEP = 5000;
constexpr std::int32_t FACE_HUNGRY_TICKS = 300;  // normal face before the troll eats again
constexpr std::int32_t FACE_EATING_TICKS = 300;
constexpr std::int32_t FACE_CONTENT_TICKS = 200;
constexpr std::int32_t FACE_FED_LEVEL = 100;      // px: a tank deeper than this feeds the troll
constexpr std::int32_t FACE_STARVING_LEVEL = 49;  // px: at or below this the face is normal

// Dumps.
constexpr std::int32_t DUMP_OPENING_MIN = 400;     // ticks
constexpr std::int32_t DUMP_OPENING_SPREAD = 600;  // ticks: openings last 400..999
constexpr std::int32_t DUMP_RIGHT_REACH_X = 69;    // px between left edges
constexpr std::int32_t DUMP_LEFT_REACH_X = 142;    // px between left edges
constexpr std::int32_t DUMP_REACH_Y = 99;          // px between top edges

// Reradortor, target and wave.
constexpr std::int32_t CANNON_QUICK_RELOAD = 30;  // ticks after a hit or a troll meal
constexpr int WAVE_PHASE_RANGE = 360;             // degrees
constexpr std::int16_t WAVE_PHASE_STEP = 20;      // degrees per tick
constexpr std::int64_t WAVE_MIN_X = 50;           // px: the wave ends left of this
constexpr std::int64_t WAVE_MAX_X = 600;          // px: the wave ends right of this
constexpr std::int64_t WAVE_MIN_Y = 30;           // px: the wave ends above this
constexpr std::int64_t HIT_REACH = 19;            // px between the wave's far end and the target
constexpr std::int32_t HIT_POINTS = 500;
constexpr std::int32_t HIT_BUCKET_GROWTH = 15;       // units of capacity
constexpr std::int32_t HIT_FLOOD_LEVEL = 100;        // px the flood is knocked back to
constexpr std::int32_t HIT_TANK_GAIN = 200;          // px
constexpr std::int32_t TARGET_TIMER_AFTER_HIT = 50;  // ticks at most before the target moves
constexpr std::int32_t SLOWDOWN_PERIOD = 3;          // ticks per unit the wave takes from the flood
constexpr int TARGET_TIMER_RANGE = 1000;             // ticks: new timers are 0..999
constexpr std::int64_t TARGET_X_RANGE = 610;         // px: new x is 20..629
constexpr std::int64_t TARGET_MARGIN = 20;           // px: least x and y
constexpr std::int32_t TARGET_FLOOD_CLEARANCE = 30;  // px of flood left out of the height range

}  // namespace rerador
