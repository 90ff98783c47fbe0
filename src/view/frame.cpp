// One frame: the background tiles, the play field and the panels composed
// into the back buffer, then shown after the retrace.
#include <allegro.h>

#include "clocks.h"
#include "display.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

void compose_frame()
{
    acquire_bitmap(vscreen);
    clear_bitmap(vscreen);
    if (bg != nullptr) {
        for (int c = 0; c < BG_TILES_ACROSS; ++c) {
            for (int r = 0; r < BG_TILES_DOWN; ++r) {
                blit(bg, vscreen, 0, 0, BG_TILE_W * c, BG_TILE_H * r, BG_TILE_W, BG_TILE_H);
            }
        }
    }
    display_gamescreen();
    display_troll();
    display_troll_feed();
    display_statistics();
    release_bitmap(vscreen);
}

void present_frame()
{
    // Copy right after the retrace so that each frame is shown whole. A loop
    // with more ticks due is behind and copies at once: the retrace comes no
    // oftener than the ticks (the X11 driver emulates it on the timer thread),
    // so waiting for it would keep the loop behind for the rest of the game.
    if (game_spd_counter <= 1) {
        vsync();
    }
    acquire_bitmap(screen);
    blit(vscreen, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    release_bitmap(screen);
}

int display_all()
{
    compose_frame();
    present_frame();
    return 0;
}

}  // namespace rerador
