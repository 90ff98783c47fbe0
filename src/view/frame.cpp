// One frame: the background tiles, the play field and the panels composed
// into the back buffer, then presented after the retrace (present.cpp).
#include <allegro.h>

#include <cstring>

#include "clocks.h"
#include "display.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// The play field's background: the tile repeated over the field, drawn once
// and copied whole each frame, with the same pixels as the tiles drawn one
// by one. It is drawn again whenever the tile's pixels are not those it was
// drawn from (a test or a tool may change the picture).
BITMAP* field_background = nullptr;
BITMAP* field_background_tile = nullptr;  // a copy of the tile it was drawn from

bool same_pixels(BITMAP* a, BITMAP* b)
{
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
        return false;
    }
    const std::size_t bytes_per_pixel = static_cast<std::size_t>(bitmap_color_depth(a) + 7) / 8;
    const std::size_t row_bytes = static_cast<std::size_t>(a->w) * bytes_per_pixel;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(a->line[y], b->line[y], row_bytes) != 0) {
            return false;
        }
    }
    return true;
}

void tile_background(BITMAP* target)
{
    for (int c = 0; c < BG_TILES_ACROSS; ++c) {
        for (int r = 0; r < BG_TILES_DOWN; ++r) {
            blit(bg, target, 0, 0, BG_TILE_W * c, BG_TILE_H * r, BG_TILE_W, BG_TILE_H);
        }
    }
}

void release_field_background()
{
    if (field_background != nullptr) {
        destroy_bitmap(field_background);
        field_background = nullptr;
    }
    if (field_background_tile != nullptr) {
        destroy_bitmap(field_background_tile);
        field_background_tile = nullptr;
    }
}

// True when field_background holds the current tile's field.
bool refresh_field_background()
{
    if (field_background != nullptr && same_pixels(bg, field_background_tile)) {
        return true;
    }
    release_field_background();
    field_background = create_bitmap(BG_TILE_W * BG_TILES_ACROSS, BG_TILE_H * BG_TILES_DOWN);
    field_background_tile = create_bitmap_ex(bitmap_color_depth(bg), bg->w, bg->h);
    if (field_background == nullptr || field_background_tile == nullptr) {
        release_field_background();
        return false;
    }
    blit(bg, field_background_tile, 0, 0, 0, 0, bg->w, bg->h);
    tile_background(field_background);
    return true;
}

void draw_background()
{
    if (bg == nullptr) {
        return;
    }
    if (refresh_field_background()) {
        blit(field_background, vscreen, 0, 0, 0, 0, field_background->w, field_background->h);
    } else {
        tile_background(vscreen);  // no room for the copy: the tiles one by one
    }
}

}  // namespace

void release_frame_cache()
{
    release_field_background();
    release_present_cache();
}

void compose_frame()
{
    acquire_bitmap(vscreen);
    clear_bitmap(vscreen);
    draw_background();
    display_gamescreen();
    display_troll();
    display_troll_feed();
    display_statistics();
    release_bitmap(vscreen);
}

int display_all()
{
    compose_frame();
    present_frame();
    return 0;
}

}  // namespace rerador
