// Test entry for everything that needs the real timers and a graphics mode:
// the library is started as the game starts it, in the X server the test
// runs in, with an 800x600 8-bit window and the back buffer.
#include <allegro.h>
#include <gtest/gtest.h>

#include "world/tuning.h"
#include "world/world.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (allegro_init() != 0 || install_keyboard() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "cannot start the Allegro library: is there an X display?\n");
        return 1;
    }
    set_color_depth(rerador::COLOUR_DEPTH);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, rerador::SCREEN_WIDTH, rerador::SCREEN_HEIGHT, 0,
                     0) != 0) {
        std::fprintf(stderr, "cannot open the 800x600 window: %s\n", allegro_error);
        return 1;
    }
    rerador::vscreen = create_bitmap(rerador::SCREEN_WIDTH, rerador::SCREEN_HEIGHT);
    const int status = RUN_ALL_TESTS();
    destroy_bitmap(rerador::vscreen);
    rerador::vscreen = nullptr;
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return status;
}
