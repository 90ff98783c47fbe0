// The window's scale for the monitor it opens on, and the frame's place on a
// monitor in fullscreen.
#include "shell/window_size.h"

#include <gtest/gtest.h>

using namespace rerador;

TEST(WindowSize, TheLargestScaleThatLeavesTheDesktopItsRoom)
{
    const Monitor left{0, 0, 1920, 1080};
    const Monitor right{1920, 0, 2560, 1440};
    const Monitor above{0, -2160, 3840, 2160};
    const std::vector<Monitor> two{left, right};
    struct Case {
        const char* name;
        std::vector<Monitor> monitors;
        int x, y;  // where the window opens
        int scale;
    } const table[] = {
        {"1366x768", {{0, 0, 1366, 768}}, 10, 10, 1},
        {"1920x1080", {left}, 10, 10, 1},
        {"1920x1200: 1200 rows leave no room at 2x", {{0, 0, 1920, 1200}}, 0, 0, 1},
        {"2560x1440", {{0, 0, 2560, 1440}}, 0, 0, 2},
        {"3840x2160", {{0, 0, 3840, 2160}}, 0, 0, 3},
        {"5120x2880: no more than 4", {{0, 0, 5120, 2880}}, 0, 0, 4},
        {"7680x4320: no more than 4", {{0, 0, 7680, 4320}}, 0, 0, 4},
        {"smaller than the frame", {{0, 0, 640, 480}}, 0, 0, 1},
        {"two monitors: on the small one", two, 100, 100, 1},
        {"two monitors: on the large one", two, 2000, 100, 2},
        {"two monitors: on the last column of the small one", two, 1919, 1079, 1},
        {"a monitor above the first", {left, above}, 100, -100, 3},
        {"outside every monitor: the first", two, 5000, 5000, 1},
        {"no list: the whole desktop", {}, 0, 0, 3},
    };
    for (const Case& c : table) {
        EXPECT_EQ(windowed_scale(monitor_at(c.monitors, c.x, c.y, 3840, 2160)), c.scale) << c.name;
    }
}

TEST(WindowSize, FullscreenCentresTheLargestScaleThatFits)
{
    struct Case {
        Monitor monitor;
        FramePlacement placement;
    } const table[] = {
        {{0, 0, 800, 600}, {1, 0, 0}},          {{0, 0, 1366, 768}, {1, 283, 84}},
        {{0, 0, 1920, 1080}, {1, 560, 240}},    {{0, 0, 1920, 1440}, {2, 160, 120}},
        {{1920, 0, 2560, 1440}, {2, 480, 120}},  // in the window: not offset by the monitor
        {{0, 0, 3840, 2160}, {3, 720, 180}},    {{0, 0, 7680, 4320}, {7, 1040, 60}},
        {{0, 0, 640, 480}, {1, 0, 0}},  // too small: the frame from its corner
    };
    for (const Case& c : table) {
        const FramePlacement p = fullscreen_placement(c.monitor);
        EXPECT_EQ(p.scale, c.placement.scale) << c.monitor.w << "x" << c.monitor.h;
        EXPECT_EQ(p.x, c.placement.x) << c.monitor.w << "x" << c.monitor.h;
        EXPECT_EQ(p.y, c.placement.y) << c.monitor.w << "x" << c.monitor.h;
    }
}
