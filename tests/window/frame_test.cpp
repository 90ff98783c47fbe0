// One frame presented in the real window: what is shown is the back buffer,
// whole.
#include <allegro.h>
#include <gtest/gtest.h>

#include "view/display.h"
#include "world_fixture.h"

using namespace rerador;

using Frame = World;

TEST_F(Frame, ScreenShowsTheComposedFrame)
{
    use_cannon = 1;
    cyclecount = 500;
    clear_to_color(screen, 3);
    display_all();
    int mismatches = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            mismatches += getpixel(screen, x, y) != getpixel(vscreen, x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(getpixel(screen, 700, 449), COLOUR_POOL_BODY) << "the tank is in the frame";
}
