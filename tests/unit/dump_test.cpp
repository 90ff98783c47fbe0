// The two dumps: which one is open, for how long, and who stands at it.
#include <gtest/gtest.h>

#include "action.h"
#include "world_fixture.h"

using namespace rerador;

using Dumps = World;

TEST_F(Dumps, FirstSwitchComesOnTheHundredAndFiftiethWorldStep)
{
    for (int step = 1; step <= 149; ++step) {
        ASSERT_EQ(move_everyone(), TickResult::go_on);
        ++cyclecount;
        ASSERT_EQ(dump->active, 1) << "step " << step;
    }
    move_everyone();
    EXPECT_EQ(dump->active, 0);
    EXPECT_EQ(dump2->active, 1);
    EXPECT_EQ(dump2->timer, 400) << "a score of 0 opens the left dump for 400 ticks";
}

TEST_F(Dumps, OpeningLastsFromTheScoreAtTheSwitch)
{
    struct Case {
        std::int32_t score, opening;
    } const table[] = {{1234, 434}, {0, 400}, {599, 999}, {600, 400}};
    for (const Case& row : table) {
        score = row.score;
        dump->active = 1;
        dump->timer = 1;
        dump2->active = 0;
        update_dump();
        ASSERT_EQ(dump2->active, 1);
        EXPECT_EQ(dump2->timer, row.opening) << "score " << row.score;

        for (int t = 1; t < row.opening; ++t) {
            update_dump();
        }
        EXPECT_EQ(dump2->active, 1) << "score " << row.score;
        update_dump();
        EXPECT_EQ(dump->active, 1) << "score " << row.score;
        EXPECT_EQ(dump2->active, 0) << "score " << row.score;
        EXPECT_EQ(dump->timer, row.opening) << "score " << row.score;
    }
}

TEST_F(Dumps, ReachOfTheOpenDump)
{
    struct Case {
        const char* name;
        bool right_open;
        std::uint32_t x, y;
        int near;
    } const table[] = {
        {"left, x 142", false, 142, 350, 1},
        {"left, x 143", false, 143, 350, 0},
        {"left, x 0", false, 0, 350, 1},
        {"right, x 454", true, 454, 350, 1},
        {"right, x 453", true, 453, 350, 0},
        {"right, rightmost x 589", true, 589, 350, 1},
        {"right, y 281", true, 523, 281, 1},
        {"right, y 280", true, 523, 280, 0},
        {"left, y 281", false, 0, 281, 1},
        {"left, y 280", false, 0, 280, 0},
        {"right, at the closed left one", true, 0, 350, 0},
        {"left, at the closed right one", false, 523, 350, 0},
    };
    for (const Case& row : table) {
        dump->active = row.right_open ? 1 : 0;
        dump2->active = row.right_open ? 0 : 1;
        perso->x = row.x;
        perso->y = row.y;
        EXPECT_EQ(is_player_near_dump(), row.near) << row.name;
    }
}
