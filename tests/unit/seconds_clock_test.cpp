// The 1 Hz callback: the frames of the second just ended become last_fps and
// join the running mean, in integer arithmetic that truncates.
#include <gtest/gtest.h>

#include <cstdint>

#include "shell/shell.h"

using namespace rerador;

TEST(SecondsClock, EachSecondFoldsItsFramesIntoTheMean)
{
    struct Second {
        std::int32_t frames;
        std::int32_t mean_after;
    };
    // From the start values: mean 20 before any second has passed.
    const Second seconds[] = {
        {50, 50},  // (20 * 0 + 50) / 1: the start value carries no weight
        {49, 49},  // (50 * 1 + 49) / 2 = 49.5, truncated
        {51, 49},  // (49 * 2 + 51) / 3 = 49.67, truncated
        {0, 36},   // (49 * 3 + 0) / 4 = 36.75, truncated
    };
    avg_fps = 20;
    nb_fps_cycles = 0;
    last_fps = 1;
    std::int32_t elapsed = 0;
    for (const Second& s : seconds) {
        SCOPED_TRACE(testing::Message() << "second " << elapsed + 1);
        fps_counter = s.frames;
        fps_timer();
        ++elapsed;
        EXPECT_EQ(last_fps, s.frames);
        EXPECT_EQ(avg_fps, s.mean_after);
        EXPECT_EQ(nb_fps_cycles, elapsed);
        EXPECT_EQ(fps_counter, 0);
    }
    fps_counter = 0;
    last_fps = 1;
    avg_fps = 20;
    nb_fps_cycles = 0;
}
