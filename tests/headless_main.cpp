// Test entry for everything that needs no window: the library runs without a
// system driver, memory bitmaps work at 8 bits, and `screen` is a memory
// bitmap so that the box screens can draw on it.
#include <allegro.h>
#include <gtest/gtest.h>

#include "world/tuning.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "cannot start the Allegro library without a system driver\n");
        return 1;
    }
    set_color_depth(rerador::COLOUR_DEPTH);
    set_palette(default_palette);
    screen = create_bitmap(rerador::SCREEN_WIDTH, rerador::SCREEN_HEIGHT);
    const int status = RUN_ALL_TESTS();
    destroy_bitmap(screen);
    screen = nullptr;
    return status;
}
