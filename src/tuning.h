// Every tuning value of the game, named once with its unit and grouped by
// the record it tunes. A bare number in a rule is a smell unless it is 0 or 1.
#pragma once

#include <cstdint>

namespace rerador {

// Screen and clocks.
constexpr int SCREEN_WIDTH = 800;        // px
constexpr int SCREEN_HEIGHT = 600;       // px
constexpr int COLOUR_DEPTH = 8;          // bits per pixel, palette mode
constexpr int REFRESH_RATE = 85;         // Hz, a request the driver may ignore
constexpr int TICKS_PER_SECOND = 50;     // logic ticks (and frames) per second
constexpr int FIELD_WIDTH = 650;         // play field, px
constexpr int FIELD_HEIGHT = 450;        // play field, px

// Indices into the library's default palette, which the game never changes.
constexpr int COLOUR_BLACK = 0;          // field frame, box fill, transparent in pictures
constexpr int COLOUR_DARK_BLUE = 1;      // air bar frame
constexpr int COLOUR_GREEN = 2;          // bucket and speed bar frames, cannon bar fill
constexpr int COLOUR_RED = 4;            // energy, speed fill, cannon bar frame, wave, unlock title
constexpr int COLOUR_MAGENTA = 5;        // cannon barrel
constexpr int COLOUR_CYAN = 76;          // air bar fill
constexpr int COLOUR_POOL_SURFACE = 137; // pool surfaces and bubbles, tank frame, stomach fill
constexpr int COLOUR_TARGET_RING = 138;
constexpr int COLOUR_STOMACH_FRAME = 183;
constexpr int COLOUR_STREAK_DARK = 184;  // pool streaks, target rings
constexpr int COLOUR_STREAK_LIGHT = 185; // pool streaks, target ring
constexpr int COLOUR_BUCKET_FILL = 190;
constexpr int COLOUR_POOL_BODY = 210;
constexpr int COLOUR_WHITE = 255;        // texts, box frames, the tank's meal line
constexpr int TRANSPARENT_TEXT = -1;     // text background: none

// Background tile.
constexpr int BG_TILE_W = 65;            // px
constexpr int BG_TILE_H = 45;            // px
constexpr int BG_TILES_ACROSS = 10;      // tiles per row: 10 x 65 = 650
constexpr int BG_TILES_DOWN = 10;        // tiles per column: 10 x 45 = 450

// Player start.
constexpr std::uint32_t PERSO_START_X = 295;  // px
constexpr std::uint32_t PERSO_START_Y = 350;  // px
constexpr std::uint16_t PERSO_W = 60;         // px
constexpr std::uint16_t PERSO_H = 101;        // px
constexpr std::int16_t ENERGY_MAX = 1000;     // energy units
constexpr float PERSO_BASE_SPEED = 15.0f;     // px per tick with an empty bucket
constexpr std::int32_t AIR_MAX = 300;         // ticks of air
constexpr std::int32_t STOMACH_ROOM_MAX = 50; // bites

// Bucket.
constexpr std::int32_t BUCKET_START_CAPACITY = 300;  // units

// Troll.
constexpr std::int32_t TROLL_FIRST_MEAL_DELAY = 300;  // ticks before the first meal
constexpr int TROLL_FACE_SIZE = 150;                  // px, square

// Pools.
constexpr std::int32_t FLOOD_X = 1;        // px
constexpr std::int32_t FLOOD_Y = 10;       // px
constexpr std::int32_t FLOOD_START_LEVEL = 200;  // px
constexpr std::uint16_t FLOOD_W = 649;     // px
constexpr std::int32_t TANK_X = 700;       // px
constexpr std::int32_t TANK_BOTTOM = 450;  // px: the tank fills upward from this row
constexpr std::int32_t TANK_START_LEVEL = 100;  // px
constexpr std::uint16_t TANK_W = 90;       // px
constexpr std::int32_t FLOOD_START_PERIOD = 16;  // ticks between period rises, plus one

// Dumps.
constexpr std::int32_t DUMP_RIGHT_X = 523;  // px
constexpr std::int32_t DUMP_LEFT_X = 0;     // px
constexpr std::int32_t DUMP_Y = 380;        // px
constexpr std::int32_t DUMP_FIRST_OPENING = 150;  // ticks the right dump is open at the start
constexpr int DUMP_W = 143;                 // px
constexpr int DUMP_H = 94;                  // px
constexpr int HINT_W = 300;                 // px
constexpr int HINT_H = 70;                  // px

// Reradortor, target and wave.
constexpr std::uint32_t CANNON_X = 325;       // barrel pivot, px
constexpr std::uint32_t CANNON_Y = 449;       // barrel pivot, px
constexpr std::int16_t CANNON_LENGTH = 50;    // barrel, px
constexpr std::int16_t CANNON_START_ANGLE = 90;  // degrees: straight up
constexpr std::int32_t CANNON_RELOAD = 300;   // ticks after firing
constexpr int CANNON_PIVOT_X = 20;            // px, in the cannon picture
constexpr int CANNON_PIVOT_Y = 70;            // px, in the cannon picture
constexpr std::int32_t TARGET_START_X = 590;  // px
constexpr std::int32_t TARGET_START_Y = 125;  // px
constexpr std::int32_t TARGET_START_TIMER = 300;  // ticks
constexpr std::int16_t WAVE_LENGTH = 100;     // px
constexpr int WAVE_SPRITE_H = 10;             // px

}  // namespace rerador
