// The game's nine pictures, each drawn by code into an 8-bit bitmap whose
// indices are those of the library's default palette.
#pragma once

#include <allegro.h>

#include <vector>

// The game's sizes and the points it places the pictures by: the pictures
// are drawn to them.
#include "world/tuning.h"

namespace pictures {

struct Picture {
    const char* name;  // file name in the game's data folder
    int w;             // px
    int h;             // px
    bool masked;       // drawn by the game skipping index 0; the rest is opaque
    void (*draw)(BITMAP* bmp);
};

// In the order the game loads them.
const std::vector<Picture>& all_pictures();

// A new bitmap of the picture's size with the picture drawn on it; the
// caller destroys it.
BITMAP* draw_picture(const Picture& picture);

// The point of the cannon picture that the game places on the barrel's
// pivot, and about which it turns the picture.
using rerador::CANNON_PIVOT_X;
using rerador::CANNON_PIVOT_Y;
// The cannon stands upright on its pivot, in the middle of the bottom row.
constexpr int CANNON_PICTURE_W = 2 * CANNON_PIVOT_X + 1;
constexpr int CANNON_PICTURE_H = CANNON_PIVOT_Y + 1;

// How far the dumps reach below their top edge: the field's floor, its last
// row inside the frame. The rows below stay empty so that the dumps stand on
// the floor like the player.
constexpr int DUMP_FLOOR_ROW = rerador::FIELD_HEIGHT - 1 - rerador::DUMP_Y;
// Columns of the right dump left of the field's frame; the rest would fall
// beyond the field's right edge.
constexpr int DUMP_RIGHT_VISIBLE_W = rerador::FIELD_WIDTH - rerador::DUMP_RIGHT_X;

// The part of a troll face the screen shows: the face is drawn in the
// bottom-right corner and the frame cuts off the rest.
constexpr int TROLL_VISIBLE = 145;

}  // namespace pictures
