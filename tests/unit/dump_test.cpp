// The two dumps: which one is open, for how long, and who stands at it.
#include <gtest/gtest.h>

#include "world/action.h"
#include "world_fixture.h"

using namespace rerador;

using Dumps = World;

// The first 149 steps must leave the right dump open and the 150th must switch. The test advances
// cyclecount itself between the steps.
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
    // The rows fit 400 + score % 600: 1234 leaves 34 and opens for 434 ticks, 599 gives 999, and
    // 600 is back at 400.
    struct Case {
        std::int32_t score, opening;
    } const table[] = {{1234, 434}, {0, 400}, {599, 999}, {600, 400}};
    for (const Case& row : table) {
        score = row.score;
        dump->active = 1;
        // With one tick left on the open dump, the next update_dump makes the switch, using the
        // score set above.
        dump->timer = 1;
        dump2->active = 0;
        update_dump();
        ASSERT_EQ(dump2->active, 1);
        EXPECT_EQ(dump2->timer, row.opening) << "score " << row.score;

        // Runs one update fewer than the opening, 433 for score 1234. The left dump must still be
        // open then, and the update after the loop must close it.
        for (int t = 1; t < row.opening; ++t) {
            update_dump();
        }
        EXPECT_EQ(dump2->active, 1) << "score " << row.score;
        update_dump();
        EXPECT_EQ(dump->active, 1) << "score " << row.score;
        EXPECT_EQ(dump2->active, 0) << "score " << row.score;
        // The score has not changed since the first switch, so the right dump gets the same
        // opening.
        EXPECT_EQ(dump->timer, row.opening) << "score " << row.score;
    }
}

TEST_F(Dumps, ReachOfTheOpenDump)
{
    // The furthest left edges from which each dump is reached, and the highest top edge.
    constexpr std::uint32_t LEFT_REACH = DUMP_LEFT_X + DUMP_LEFT_REACH_X;     // 142
    // Both side limits are inclusive: x 454 still reaches the right dump and 453 does not, as with
    // 142 and 143 on the left.
    constexpr std::uint32_t RIGHT_REACH = DUMP_RIGHT_X - DUMP_RIGHT_REACH_X;  // 454
    // Y grows downwards, so a smaller y is higher: 281 is still in reach and 280 is too high.
    constexpr std::uint32_t TOP_REACH = DUMP_Y - DUMP_REACH_Y;                // 281
    constexpr std::uint32_t FLOOR = PERSO_START_Y;
    struct Case {
        const char* name;
        bool right_open;
        std::uint32_t x, y;
        int near;
    } const table[] = {
        {"left, x 142", false, LEFT_REACH, FLOOR, 1},
        {"left, x 143", false, LEFT_REACH + 1, FLOOR, 0},
        {"left, x 0", false, DUMP_LEFT_X, FLOOR, 1},
        {"right, x 454", true, RIGHT_REACH, FLOOR, 1},
        {"right, x 453", true, RIGHT_REACH - 1, FLOOR, 0},
        {"right, rightmost x 589", true, PERSO_MAX_X, FLOOR, 1},
        {"right, y 281", true, DUMP_RIGHT_X, TOP_REACH, 1},
        {"right, y 280", true, DUMP_RIGHT_X, TOP_REACH - 1, 0},
        {"left, y 281", false, DUMP_LEFT_X, TOP_REACH, 1},
        {"left, y 280", false, DUMP_LEFT_X, TOP_REACH - 1, 0},
        {"right, at the closed left one", true, DUMP_LEFT_X, FLOOR, 0},
        {"left, at the closed right one", false, DUMP_RIGHT_X, FLOOR, 0},
    };
    for (const Case& row : table) {
        // dump is the right one and dump2 the left. Exactly one is open in each row, so standing
        // at the closed one must not count as near.
        dump->active = row.right_open ? 1 : 0;
        dump2->active = row.right_open ? 0 : 1;
        perso->x = row.x;
        perso->y = row.y;
        EXPECT_EQ(is_player_near_dump(), row.near) << row.name;
    }
}
