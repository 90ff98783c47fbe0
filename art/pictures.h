// The game's nine pictures, each drawn by code into an 8-bit bitmap whose
// indices are those of the library's default palette.
#pragma once

#include <allegro.h>

#include <vector>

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
constexpr int CANNON_PIVOT_X = 20;
constexpr int CANNON_PIVOT_Y = 70;

// How far the dumps reach below their top edge: the field's floor. The rows
// below stay empty so that the dumps stand on the floor like the player.
constexpr int DUMP_FLOOR_ROW = 69;
// Columns of the right dump that would fall beyond the field's right edge.
constexpr int DUMP_RIGHT_VISIBLE_W = 127;

// The part of a troll face the screen shows: the face is drawn in the
// bottom-right corner and the frame cuts off the rest.
constexpr int TROLL_VISIBLE = 145;

}  // namespace pictures
