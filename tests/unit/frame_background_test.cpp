// The background of a frame: the tiles cover the 650x450 field exactly, and
// the strips to the right and below keep the cleared black.
//
// The field and panel layers draw over the background, so the tile step is
// seen by difference: the same world is composed twice, with two tiles whose
// pixels differ everywhere and onto back buffers holding different garbage.
// A pixel that differs between the two frames shows the tile; one that is
// equal was cleared and then left alone or covered by a later layer, which
// draws the same thing both times. Inside the field no later layer draws
// index 0 (pictures skip it, primitives use other colours) except the field's
// frame along row 0 and column 0, so an equal pixel there that is black means
// the tiles left a gap.
#include <allegro.h>
#include <gtest/gtest.h>

#include <vector>

#include "view/display.h"
#include "world/tuning.h"
#include "world/world.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr int GARBAGE_A = 98;
constexpr int GARBAGE_B = 99;
constexpr int TILE_B_SHIFT = 100;

// Every pixel's index tells its place in the tile; none is 0.
int tile_colour(int x, int y, int shift)
{
    return 1 + (x + BG_TILE_W * y + shift) % 255;
}

BITMAP* make_tile(int shift)
{
    BITMAP* tile = create_bitmap(BG_TILE_W, BG_TILE_H);
    for (int y = 0; y < BG_TILE_H; ++y) {
        for (int x = 0; x < BG_TILE_W; ++x) {
            putpixel(tile, x, y, tile_colour(x, y, shift));
        }
    }
    return tile;
}

using Frame = std::vector<int>;

// Composes the world's frame with tile as the background onto a back buffer
// full of garbage, and reads it back.
Frame compose_with(BITMAP* tile, int garbage)
{
    BITMAP* own_tile = bg;
    bg = tile;
    clear_to_color(vscreen, garbage);
    compose_frame();
    bg = own_tile;
    Frame frame(SCREEN_WIDTH * SCREEN_HEIGHT);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            frame[y * SCREEN_WIDTH + x] = getpixel(vscreen, x, y);
        }
    }
    return frame;
}

}  // namespace

using Background = World;

TEST_F(Background, TilesCoverTheFieldExactly)
{
    BITMAP* tile_a = make_tile(0);
    BITMAP* tile_b = make_tile(TILE_B_SHIFT);
    const Frame a = compose_with(tile_a, GARBAGE_A);
    const Frame b = compose_with(tile_b, GARBAGE_B);
    destroy_bitmap(tile_a);
    destroy_bitmap(tile_b);

    int faults = 0;
    for (int y = 0; y < SCREEN_HEIGHT && faults < 10; ++y) {
        for (int x = 0; x < SCREEN_WIDTH && faults < 10; ++x) {
            const int pa = a[y * SCREEN_WIDTH + x];
            const int pb = b[y * SCREEN_WIDTH + x];
            const bool in_field = x < FIELD_WIDTH && y < FIELD_HEIGHT;
            const bool shows_tile = pa != pb;
            bool sound = true;
            if (!in_field) {
                sound = !shows_tile;
            } else if (shows_tile) {
                sound = pa == tile_colour(x % BG_TILE_W, y % BG_TILE_H, 0) &&
                        pb == tile_colour(x % BG_TILE_W, y % BG_TILE_H, TILE_B_SHIFT);
            } else {
                sound = pa != 0 || x == 0 || y == 0;
            }
            if (!sound) {
                ++faults;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << pa << " and " << pb;
            }
        }
    }
}

// With nothing drawn over them, the field's far corner shows the tile and the
// first pixels past it are black.
TEST_F(Background, FieldEdgesAgainstTheStrips)
{
    BITMAP* tile = make_tile(0);
    const Frame frame = compose_with(tile, GARBAGE_A);
    destroy_bitmap(tile);
    struct Pixel {
        int x, y, colour;
    };
    const Pixel edges[] = {
        {FIELD_WIDTH - 1, 300, tile_colour((FIELD_WIDTH - 1) % BG_TILE_W, 300 % BG_TILE_H, 0)},
        {FIELD_WIDTH + 1, 300, 0},
        {100, FIELD_HEIGHT - 1, tile_colour(100 % BG_TILE_W, (FIELD_HEIGHT - 1) % BG_TILE_H, 0)},
        {100, FIELD_HEIGHT + 1, 0},
        {SCREEN_WIDTH - 1, 200, 0},
        {2, SCREEN_HEIGHT - 1, 0},
    };
    for (const Pixel& p : edges) {
        EXPECT_EQ(frame[p.y * SCREEN_WIDTH + p.x], p.colour) << "(" << p.x << ", " << p.y << ")";
    }
}
