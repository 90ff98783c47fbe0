// The window's scale for the monitor it opens on, and the frame's place on a
// monitor in fullscreen.
#include "shell/window_size.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(WindowSize, AScaleAskedForThatDoesNotFitGivesTheLargestThatDoes)
{
    struct Case {
        Monitor monitor;
        int asked, scale;
    } const table[] = {
        {{0, 0, 1366, 768}, 2, 1},  {{0, 0, 1920, 1080}, 2, 1}, {{0, 0, 1920, 1200}, 2, 2},
        {{0, 0, 2560, 1440}, 4, 2}, {{0, 0, 3840, 2160}, 4, 3}, {{0, 0, 3840, 2160}, 2, 2},
        {{0, 0, 2400, 1800}, 3, 3},  // exactly the screen: the desktop's room is not kept
        {{0, 0, 640, 480}, 1, 1},   {{0, 0, 640, 480}, 3, 1},
    };
    for (const Case& c : table) {
        EXPECT_EQ(fitting_scale(c.asked, c.monitor), c.scale)
            << c.monitor.w << "x" << c.monitor.h << " asked " << c.asked;
    }
}

TEST(WindowSize, FullscreenFillsTheMonitorKeepingTheFramesShape)
{
    struct Case {
        Monitor monitor;
        Fill fill;
        FramePlacement placement;  // w, h, x, y
    } const table[] = {
        // Filled: the height (or the width) whole, bars on two sides only.
        {{0, 0, 1920, 1080}, Fill::sharp, {1440, 1080, 240, 0}},
        {{0, 0, 1366, 768}, Fill::sharp, {1024, 768, 171, 0}},
        {{0, 0, 1680, 1050}, Fill::sharp, {1400, 1050, 140, 0}},
        {{0, 0, 1280, 1024}, Fill::sharp, {1280, 960, 0, 32}},  // narrower than the frame's shape
        {{0, 0, 1920, 1440}, Fill::sharp, {1920, 1440, 0, 0}},
        {{0, 0, 3840, 2160}, Fill::sharp, {2880, 2160, 480, 0}},
        {{1920, 0, 2560, 1440},
         Fill::sharp,
         {1920, 1440, 320, 0}},  // in the window: not offset by the monitor
        {{0, 0, 1600, 1200}, Fill::sharp, {1600, 1200, 0, 0}},  // a whole scale anyway
        {{0, 0, 800, 600}, Fill::sharp, {800, 600, 0, 0}},
        {{0, 0, 640, 480}, Fill::sharp, {800, 600, 0, 0}},  // too small: the frame from its corner
        {{0, 0, 1024, 500}, Fill::sharp, {800, 600, 112, 0}},
        // Whole scales only: bars on every side where the scale falls short.
        {{0, 0, 800, 600}, Fill::integer, {800, 600, 0, 0}},
        {{0, 0, 1366, 768}, Fill::integer, {800, 600, 283, 84}},
        {{0, 0, 1920, 1080}, Fill::integer, {800, 600, 560, 240}},
        {{0, 0, 1920, 1440}, Fill::integer, {1600, 1200, 160, 120}},
        {{1920, 0, 2560, 1440}, Fill::integer, {1600, 1200, 480, 120}},
        {{0, 0, 3840, 2160}, Fill::integer, {2400, 1800, 720, 180}},
        {{0, 0, 7680, 4320}, Fill::integer, {5600, 4200, 1040, 60}},
        {{0, 0, 640, 480}, Fill::integer, {800, 600, 0, 0}},
    };
    for (const Case& c : table) {
        const FramePlacement p = fullscreen_placement(c.monitor, c.fill);
        const std::string name = std::to_string(c.monitor.w) + "x" + std::to_string(c.monitor.h) +
                                 (c.fill == Fill::sharp ? " sharp" : " integer");
        EXPECT_EQ(p.w, c.placement.w) << name;
        EXPECT_EQ(p.h, c.placement.h) << name;
        EXPECT_EQ(p.x, c.placement.x) << name;
        EXPECT_EQ(p.y, c.placement.y) << name;
    }
}
