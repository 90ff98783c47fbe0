// The troll: meals from its tank, the score-dependent leak, and its faces.
#include <gtest/gtest.h>

#include "world_fixture.h"

using namespace rerador;

using TrollRules = World;

TEST_F(TrollRules, LeakRateFollowsTheScore)
{
    // Most rows sit on either side of a change, such as 1999 and 2000. A score of exactly 8000
    // leaks on every tick, while 8001 leaks on every third.
    struct Case {
        std::int32_t score;
        int every;  // ticks between lost units
    } const table[] = {
        {0, 7},     {1999, 7},  {2000, 6},  {3999, 6},  {4000, 5},  {5999, 5},
        {6000, 4},  {7999, 4},  {8000, 1},  {8001, 3},  {10999, 3}, {15999, 3},
        {16000, 2}, {20999, 2}, {21000, 1}, {25999, 1}, {26000, 1}, {30999, 1},
        {31000, 1}, {35999, 1}, {36000, 2}, {41000, 3}, {56000, 6},
    };
    for (const Case& row : table) {
        score = row.score;
        // Keeps meals away for the whole run, so leaking is the only thing that can lower the
        // tank.
        troll->meal_delay = 10000;
        // At one unit a tick, 60 ticks take at most 60, so the tank never runs dry and hides a
        // leak.
        troll_rerador->level = 300;
        // The loop counts with the game's own tick counter, which the leak depends on. With a
        // period of 7 the leaks fall on ticks 0, 7, 14 and so on up to 56.
        for (cyclecount = 0; cyclecount < 60; ++cyclecount) {
            const std::int32_t before = troll_rerador->level;
            EXPECT_EQ(troll_uses_rerador(), 0);
            const bool leaked = troll_rerador->level == before - 1;
            ASSERT_EQ(leaked, cyclecount % row.every == 0)
                << "score " << row.score << ", tick " << cyclecount;
        }
    }
}

TEST_F(TrollRules, EmptyTankDoesNotLeak)
{
    troll_rerador->level = 0;
    // Tick 0 is a multiple of every period, so only the empty tank can prevent the leak.
    cyclecount = 0;
    troll_uses_rerador();
    EXPECT_EQ(troll_rerador->level, 0);
}

TEST_F(TrollRules, MealNeedsADeepTankAndAnEmptyDelay)
{
    // A meal needs more than 400 in the tank and a delay already at 0. It takes the tank from 401
    // to 68, sets the delay to 400, and adds 1000 points and 20 to the bucket's capacity. The
    // cannon's cooldown drops to 30 only when the cannon is unlocked. A delay of 1 reaches 0 in
    // this call, but the troll does not eat until a later one.
    struct Case {
        const char* name;
        std::int32_t level, delay;
        std::uint8_t cannon_unlocked;
        int ate;
        std::int32_t level_after, delay_after, score_after, capacity_after, cooldown_after;
    } const table[] = {
        {"tank at 400", 400, 0, 0, 0, 399, 0, 0, 300, 300},
        {"tank at 401", 401, 0, 0, 1, 68, 400, 1000, 320, 300},
        {"still digesting", 401, 1, 0, 0, 400, 0, 0, 300, 300},
        {"with the cannon", 401, 0, 1, 1, 68, 400, 1000, 320, 30},
    };
    for (const Case& row : table) {
        // The rows share one world, so everything a meal changes is set again.
        score = 0;
        bucket->capacity = 300;
        cannon->cooldown = 300;
        use_cannon = row.cannon_unlocked;
        troll_rerador->level = row.level;
        troll->meal_delay = row.delay;
        cyclecount = 0;  // a leaking tick
        EXPECT_EQ(troll_uses_rerador(), row.ate) << row.name;
        EXPECT_EQ(troll_rerador->level, row.level_after) << row.name;
        EXPECT_EQ(troll->meal_delay, row.delay_after) << row.name;
        EXPECT_EQ(score, row.score_after) << row.name;
        EXPECT_EQ(bucket->capacity, row.capacity_after) << row.name;
        EXPECT_EQ(cannon->cooldown, row.cooldown_after) << row.name;
    }
}

TEST_F(TrollRules, NextMealComesFourHundredAndOneTicksLater)
{
    troll->meal_delay = 0;
    troll_rerador->level = 401;
    cyclecount = 1;
    ASSERT_EQ(troll_uses_rerador(), 1);
    int ticks = 0;
    // The first meal leaves a delay of 400. Calls 1 to 400 bring it down to 0 without eating, and
    // call 401 eats. Refilling the tank before each call leaves the delay as the only thing in the
    // way, and the limit of 1000 ends the loop if no meal comes.
    do {
        troll_rerador->level = 401;
        ++ticks;
    } while (troll_uses_rerador() == 0 && ticks < 1000);
    EXPECT_EQ(ticks, 401);
}

TEST_F(TrollRules, FaceFollowsHungerAndTheTank)
{
    // The values index faces[] below, so both must keep the same order.
    enum Face { NORMAL, CONTENT, EATING };
    struct Case {
        const char* name;
        Face face;
        std::int32_t ticks, level;
        Face face_after;
        // More than 400 in the tank starts the eating face at once and restarts its count.
        // Otherwise a normal face turns to eating on its 300th tick if the tank is above 100.
        // Eating ends on its 300th tick, in content above 100 and in normal at 100 or less.
        // Content ends after 200 ticks, or at once when the tank is nearly empty.
        std::int32_t ticks_after;
    } const table[] = {
        {"normal, not yet hungry", NORMAL, 298, 101, NORMAL, 299},
        {"normal, hungry and fed", NORMAL, 299, 101, EATING, 0},
        {"normal, hungry, tank at 100", NORMAL, 299, 100, NORMAL, 300},
        {"normal, deep tank", NORMAL, 5, 401, EATING, 0},
        {"content, deep tank", CONTENT, 5, 401, EATING, 0},
        {"eating, deep tank", EATING, 299, 401, EATING, 0},
        {"eating done, fed", EATING, 299, 101, CONTENT, 0},
        {"eating done, tank at 100", EATING, 299, 100, NORMAL, 0},
        {"eating done, nearly empty", EATING, 299, 40, NORMAL, 0},
        {"eating goes on", EATING, 100, 200, EATING, 101},
        {"content done", CONTENT, 199, 200, NORMAL, 0},
        {"content goes on", CONTENT, 100, 200, CONTENT, 101},
        {"content, tank drops to 40", CONTENT, 100, 40, NORMAL, 0},
        {"normal, nearly empty", NORMAL, 100, 49, NORMAL, 0},
        {"normal, tank at 50", NORMAL, 100, 50, NORMAL, 101},
    };
    BITMAP* const faces[] = {troll->face_normal, troll->face_content, troll->face_eating};
    for (const Case& row : table) {
        troll->face = faces[row.face];
        troll->face_ticks = row.ticks;
        troll_rerador->level = row.level;
        // One call is one tick: 298 becomes 299, and a change of face starts again from 0.
        update_troll_sprite();
        EXPECT_EQ(troll->face, faces[row.face_after]) << row.name;
        EXPECT_EQ(troll->face_ticks, row.ticks_after) << row.name;
    }
}
