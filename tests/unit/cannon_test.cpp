// The Reradortor: firing, the cooldown, the moving target and the wave.
#include <gtest/gtest.h>

#include <cstdlib>

#include "seam_guard.h"
#include "shell/seams.h"
#include "world/action.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr std::time_t FIXED_CLOCK = 1700000000;

// Runs the cannon's rules against the shared world with a fixed clock, so the target's random
// draws repeat from run to run. Some tests call a single update function on hand-set state; others
// go through tick() to cover the order of a whole tick.
class Reradortor : public World {
protected:
    void SetUp() override
    {
        // The base sets up the world first, so that switching the cannon on afterwards is what
        // stands when the test begins.
        World::SetUp();
        use_cannon = 1;
    }

    // One tick as the game runs it, without the keyboard.
    TickResult tick()
    {
        const TickResult result = move_everyone();
        // The count goes up after the moves, so rules that depend on the tick number see the value
        // from before the call.
        ++cyclecount;
        return result;
    }

private:
    // The target's draws are seeded from this clock plus the score. The guard is a member, so the
    // clock is already fixed when SetUp runs.
    const SeamGuard<std::time_t()> fixed_clock_{wall_clock, [] { return FIXED_CLOCK; }};
};

}  // namespace

TEST_F(Reradortor, WaveFiredStraightUpRisesUntilItsRowReaches29)
{
    // The countdown is far longer than the 1000 ticks the loop below allows, so the target cannot
    // jump into the wave's path.
    target->timer = 10000;  // stays at (590, 125), out of the wave's way
    fire_wave();
    EXPECT_EQ(wave->x, 325u);
    EXPECT_EQ(wave->y, 398u);
    EXPECT_EQ(wave->angle, 90);
    EXPECT_EQ(cannon->cooldown, 300);
    EXPECT_GE(wave->phase, 0);
    EXPECT_LT(wave->phase, 360);

    std::uint32_t last_y = wave->y;
    int ticks = 0;
    while (wave->active && ticks < 1000) {
        ASSERT_EQ(tick(), TickResult::go_on);
        ++ticks;
        ASSERT_EQ(wave->x, 325u);
        // The subtraction is unsigned: a wave that moved down would wrap to a huge number and fail
        // here as well.
        ASSERT_LE(last_y - wave->y, 1u) << "one pixel per tick at most";
        last_y = wave->y;
    }
    EXPECT_EQ(wave->y, 29u);
    // From row 398 to row 29 is 369 rows at one per tick, plus the first tick without a move.
    EXPECT_EQ(ticks, 370) << "the first tick only fills the accumulator";
}

TEST_F(Reradortor, WaveFiredRightMovesByWholePixels)
{
    cannon->angle = 0;
    fire_wave();
    EXPECT_EQ(wave->x, 376u);
    EXPECT_EQ(wave->y, 449u);
    // The shot starts 51 pixels right of the pivot column 325, at 376. Column 600 is the last
    // where the wave stays active; the step to 601 ends it.
    for (std::uint32_t x = 377; x <= 601; ++x) {
        update_wave();
        round_integer_coordinates();
        ASSERT_EQ(wave->x, x);
        ASSERT_EQ(wave->fx, 0.0f);
        ASSERT_EQ(wave->active, x <= 600 ? 1 : 0) << "x " << x;
    }
}

TEST_F(Reradortor, FiringReplacesAWaveInFlight)
{
    wave->active = 1;
    wave->x = 100;
    wave->y = 100;
    // Leftover fractions that are not zero, so that the checks below show the new shot clearing
    // them. Kept, they would shift its first steps.
    wave->fx = 0.4f;
    wave->fy = -0.3f;
    cannon->angle = 180;
    fire_wave();
    // 51 pixels left of column 325, as 376 is 51 to the right of it. The row is 448 here but 449
    // for a shot at 0 degrees, so the two sides are not exact mirrors.
    EXPECT_EQ(wave->x, 274u);
    EXPECT_EQ(wave->y, 448u);
    EXPECT_EQ(wave->fx, 0.0f);
    EXPECT_EQ(wave->fy, 0.0f);
    EXPECT_EQ(wave->angle, 180);
}

TEST_F(Reradortor, CooldownCountsDownToZero)
{
    // The last row holds the floor: a cooldown of 0 stays there and does not go negative.
    struct Case {
        std::int32_t cooldown, after;
    } const table[] = {{300, 299}, {1, 0}, {0, 0}};
    for (const Case& row : table) {
        cannon->cooldown = row.cooldown;
        update_cannon();
        EXPECT_EQ(cannon->cooldown, row.after);
    }
}

TEST_F(Reradortor, HitKnocksTheFloodBackAndRewardsThePlayer)
{
    struct Case {
        const char* name;
        // A hit cuts the target's timer to 50 but never lengthens it: 300 becomes 50, while 20
        // stays 20.
        std::int32_t target_timer, timer_after;
        std::int32_t tick;
        std::int32_t level_after;
    } const table[] = {
        {"target soon to move", 20, 20, 1, 100},
        {"target far from moving", 300, 50, 1, 100},
        {"slow-down runs on the new level", 300, 50, 3, 99},
    };
    // Each row sets every value the hit changes, since the rewards of one row would otherwise
    // carry over into the next.
    for (const Case& row : table) {
        // A wave straight up whose far end lands on the target at (325, 100).
        wave->active = 1;
        wave->angle = 90;
        wave->x = 325;
        wave->y = 200;
        wave->fx = 0;
        wave->fy = 0;
        target->x = 325;
        target->y = 100;
        target->timer = row.target_timer;
        score = 9000;
        cannon->cooldown = 250;
        bucket->capacity = 300;
        perso->energy = 12;
        flooding_rerador->level = 300;
        troll_rerador->level = 300;
        cyclecount = row.tick;
        update_wave();
        EXPECT_EQ(wave->active, 0) << row.name;
        EXPECT_EQ(score, 9500) << row.name;
        EXPECT_EQ(cannon->cooldown, 30) << row.name;
        EXPECT_EQ(bucket->capacity, 315) << row.name;
        EXPECT_EQ(perso->energy, 1000) << row.name;
        // The hit takes 200 off the level, 300 to 100. The flood's edge is then at row 110, so the
        // far end at row 100 is still inside, and on tick 3 the slow-down takes one more, giving
        // 99.
        EXPECT_EQ(flooding_rerador->level, row.level_after) << row.name;
        EXPECT_EQ(troll_rerador->level, 500) << row.name << ": no limit on the tank";
        EXPECT_EQ(target->timer, row.timer_after) << row.name;
    }
}

TEST_F(Reradortor, HitReachAndTheBoxEdge)
{
    // A hit needs a distance of at most 19 on each axis, measured from the wave's far end and not
    // from its own position. Column 344 is 19 away from 325 and counts; 345 is 20 away and does
    // not.
    struct Case {
        const char* name;
        std::int16_t angle;
        std::uint32_t x, y;
        std::int32_t target_x, target_y;
        int hit;
    } const table[] = {
        // Straight up from (325, 200): the far end is at (325, 100).
        {"dead centre", 90, 325, 200, 325, 100, 1},
        {"19 to the side", 90, 325, 200, 344, 100, 1},
        {"20 to the side", 90, 325, 200, 345, 100, 0},
        {"19 above", 90, 325, 200, 325, 81, 1},
        {"20 below", 90, 325, 200, 325, 120, 0},
        // Flying right from x 600 the wave leaves its box, far end at 701.
        {"leaving the box still hits", 0, 600, 300, 690, 300, 1},
    };
    for (const Case& row : table) {
        wave->active = 1;
        wave->angle = row.angle;
        wave->x = row.x;
        wave->y = row.y;
        wave->fx = 0;
        wave->fy = 0;
        target->x = row.target_x;
        target->y = row.target_y;
        // The score alone tells a hit from a miss here, so it is set back for each row; the other
        // effects of a hit may pile up.
        score = 9000;
        update_wave();
        EXPECT_EQ(score, row.hit ? 9500 : 9000) << row.name;
    }
}

TEST_F(Reradortor, WaveSlowsTheFloodWhileItsFarEndIsInIt)
{
    // The lower edge lies 10 rows below the level and is itself outside: at level 200 it is row
    // 210, so a far end at 209 slows the flood and one at 210 does not. At level -9 the edge is
    // row 1, and row 0 still counts.
    struct Case {
        const char* name;
        std::uint32_t y;  // the far end is 100 rows higher
        std::int32_t level, tick, level_after;
    } const table[] = {
        {"far end in the flood", 300, 200, 3, 199},
        {"not a third tick", 300, 200, 4, 200},
        {"far end on the flood's edge", 310, 200, 3, 200},  // lower edge at row 210
        {"far end just inside", 309, 200, 3, 199},
        {"far end a fraction above row 0 truncates to it", 99, 200, 3, 199},
        {"far end above the screen", 98, 200, 3, 200},
        {"flood below 0", 105, -20, 3, -20},  // lower edge at row -10
        {"flood at -9, far end at row 0", 100, -9, 3, -10},
    };
    for (const Case& row : table) {
        wave->active = 1;
        wave->angle = 90;
        wave->x = 325;
        wave->y = row.y;
        wave->fx = 0;
        wave->fy = 0;
        // A hit would take 200 off the level and hide the single step this test looks for.
        target->x = 600;  // out of reach
        flooding_rerador->level = row.level;
        cyclecount = row.tick;
        update_wave();
        EXPECT_EQ(flooding_rerador->level, row.level_after) << row.name;
    }
}

TEST_F(Reradortor, TargetMovesWhenItsTimerReachesExactlyZero)
{
    // The height is drawn as a remainder by level - 30, plus 20. Level 200 gives 0 to 169, so rows
    // 20 to 189. A negative divisor leaves the remainder positive: level 10 divides by -20 and
    // gives rows 20 to 39. At 30 the divisor would be 0, so the height is left alone.
    struct Case {
        const char* name;
        std::int32_t timer, level;
        bool moves;
        std::int32_t lowest_y, highest_y;
    } const table[] = {
        {"timer running", 2, 200, false, 0, 0},
        {"timer runs out", 1, 200, true, 20, 189},
        {"shallow flood", 1, 10, true, 20, 39},
        {"flood at 30: the height is kept", 1, 30, true, 125, 125},
        {"flood below 0", 1, -40, true, 20, 89},
        {"timer past 0 never moves again", 0, 200, false, 0, 0},
    };
    for (const Case& row : table) {
        target->x = 590;
        target->y = 125;
        target->timer = row.timer;
        flooding_rerador->level = row.level;
        for (cyclecount = 0; cyclecount < 50; ++cyclecount) {
            score = cyclecount * 37;  // a new seed and new sums each time
            target->x = 590;
            target->y = 125;
            target->timer = row.timer;
            update_target();
            if (!row.moves) {
                // A timer of 0 goes to -1, which steps past the exact zero that triggers a move.
                EXPECT_EQ(target->timer, row.timer - 1) << row.name;
                EXPECT_EQ(target->x, 590) << row.name;
                EXPECT_EQ(target->y, 125) << row.name;
                continue;
            }
            EXPECT_GE(target->timer, 0) << row.name;
            EXPECT_LE(target->timer, 999) << row.name;
            EXPECT_GE(target->x, 20) << row.name;
            EXPECT_LE(target->x, 629) << row.name;
            EXPECT_GE(target->y, row.lowest_y) << row.name;
            EXPECT_LE(target->y, row.highest_y) << row.name;
        }
    }
}

TEST_F(Reradortor, TargetDrawsFollowTheSeedWithoutOverflow)
{
    // Sums near the top of the 32-bit range: rand() alone reaches 2^31 - 1.
    score = 2000000000;
    // Score and count add up to 2140000000, only 7483647 short of the 32-bit limit, so nearly any
    // draw added to them needs the wider type.
    cyclecount = 140000000;
    target->timer = 1;
    flooding_rerador->level = 250;
    update_target();

    // Repeats the seeding and then draws in the same order: timer, column, row. Swapping two
    // draws, or adding one in between, would change the expected values.
    std::srand(static_cast<unsigned>(FIXED_CLOCK + score));
    const std::int64_t timer = std::rand() % 1000;
    const std::int64_t x = (std::int64_t{score} + cyclecount + std::rand()) % 610 + 20;
    // 220 is the level of 250 less 30.
    const std::int64_t y = (std::int64_t{score} + cyclecount + std::rand()) % 220 + 20;
    EXPECT_EQ(target->timer, timer);
    EXPECT_EQ(target->x, x);
    EXPECT_EQ(target->y, y);
}

TEST_F(Reradortor, ShotFromTheKeyboardHitsTheTargetAndRestoresThePlayer)
{
    target->x = 325;
    target->y = 200;
    target->timer = 10000;
    // With no cooldown left, the key press below can fire at once.
    cannon->cooldown = 0;
    perso->energy = 500;
    key[KEY_LSHIFT] = 1;
    ASSERT_EQ(keyboard_commands_now(), TickResult::go_on);
    ASSERT_EQ(wave->active, 1);
    key[KEY_LSHIFT] = 0;

    int ticks = 0;
    std::int32_t tank_before_hit = 0;
    bool leaks_in_hit_tick = false;
    while (wave->active && ticks < 1000) {
        // Both values are read before the tick, so after the loop they describe the tick in which
        // the wave hit.
        tank_before_hit = troll_rerador->level;
        leaks_in_hit_tick = cyclecount % 7 == 0;
        ASSERT_EQ(tick(), TickResult::go_on);
        ++ticks;
    }
    // The far end starts at row 298 and hits once within 19 rows of 200.
    EXPECT_EQ(wave->y, 319u);
    EXPECT_EQ(score, 500);
    EXPECT_EQ(perso->energy, 1000);
    EXPECT_EQ(flooding_rerador->level, 100);
    // The 200 taken from the flood goes into the tank, which also loses one on every seventh tick;
    // the hit may fall on such a tick.
    EXPECT_EQ(troll_rerador->level, tank_before_hit + 200 - (leaks_in_hit_tick ? 1 : 0));
    // The cooldown of 30 and the timer of 50 are still whole at the end of the tick, so neither
    // may be counted down after the hit within it.
    EXPECT_EQ(cannon->cooldown, 30);
    EXPECT_EQ(target->timer, 50);
}
