// The flood: its score-dependent rise, the refill of a shallow flood, the
// tide, and the bubbles of both pools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "world_fixture.h"

using namespace rerador;

using Flood = World;

namespace {

// Runs the flood update for ticks [0, ticks) with the tide held still, and
// returns how many units the flood gained.
int gain_without_tide(int ticks)
{
    const std::int32_t start = flooding_rerador->level;
    // The loop variable is the world's own tick counter, since the update takes its steady unit
    // and its tide from it. It is left at the number of ticks, so a later check has to set it
    // again.
    for (cyclecount = 0; cyclecount < ticks; ++cyclecount) {
        // Drift is cleared before every update, so what one tick puts into it is gone before the
        // next tick can pay it into the level.
        flooding_rerador->drift = 0;
        update_rerador_flow();
    }
    return flooding_rerador->level - start;
}

std::vector<Bubble> bubbles_of(const ReradorPool& pool, int count)
{
    // The bubbles are copied by value, so the snapshot stays usable after the world it came from
    // is torn down.
    return std::vector<Bubble>(pool.bubbles, pool.bubbles + count);
}

bool same(const std::vector<Bubble>& a, const std::vector<Bubble>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].radius != b[i].radius ||
            a[i].life != b[i].life) {
            return false;
        }
    }
    return a.size() == b.size();
}

}  // namespace

TEST_F(Flood, GainRateFollowsTheScore)
{
    // 510 ticks: 34 steady units (one every 15 ticks) plus the period's.
    struct Case {
        std::int32_t score;
        int gain;
    } const table[] = {
        {0, 34 + 30},                        // one unit every 17 ticks
        {999, 34 + 30},    {1000, 34 + 31},  // every 16
        {15999, 34 + 255},                   // every 2
        {16000, 34 + 255},                   // every odd tick
        {40000, 34 + 255},
    };
    for (const Case& row : table) {
        score = row.score;
        // The division drops the remainder, so 999 keeps the full period and 1000 shortens it by
        // one: 510 / 17 gives 30 units, 510 / 16 gives 31. It is set by hand because the update
        // would apply a new score's period only one tick later.
        rerador_flow_spd = FLOOD_START_PERIOD - row.score / 1000;
        rerador_flow_delay = 0;
        // Starting at 200 keeps the level clear of the refill below 100, which would add a unit on
        // every tick.
        flooding_rerador->level = 200;
        EXPECT_EQ(gain_without_tide(510), row.gain) << "score " << row.score;
    }
}

TEST_F(Flood, PeriodCounterReleasesAUnitAndStartsAgain)
{
    // A unit is released when the counter has reached the period or is past it, and the counter
    // then restarts at 0; otherwise it goes up by one. The comparison uses the period from before
    // the tick: with score 1000, spd 16 and delay 15 nothing is released, although spd ends at 15.
    struct Case {
        const char* name;
        std::int32_t score, spd, delay;
        int gain;
        std::int32_t delay_after, spd_after;
    } const table[] = {
        {"counting", 0, 16, 15, 0, 16, 16},
        {"period over", 0, 16, 16, 1, 0, 16},
        {"new period applies next tick", 1000, 16, 15, 0, 16, 15},
        {"counter already past a shorter period", 1000, 15, 16, 1, 0, 15},
        {"even tick without a period", 16000, 0, 0, 0, 0, 0},
    };
    for (const Case& row : table) {
        score = row.score;
        rerador_flow_spd = row.spd;
        rerador_flow_delay = row.delay;
        flooding_rerador->level = 200;
        flooding_rerador->drift = 0;
        // Tick 2 is no multiple of 15, so no steady unit blurs the gain, and it is even, so a
        // score of 16000 releases nothing.
        cyclecount = 2;
        update_rerador_flow();
        EXPECT_EQ(flooding_rerador->level, 200 + row.gain) << row.name;
        EXPECT_EQ(rerador_flow_delay, row.delay_after) << row.name;
        EXPECT_EQ(rerador_flow_spd, row.spd_after) << row.name;
    }
}

TEST_F(Flood, ShallowFloodRefillsEveryTick)
{
    // The refill stops at 100: 99 gains a unit and 100 does not. A level below zero climbs by the
    // same single unit, not straight back to 0.
    struct Case {
        std::int32_t level, after;
    } const table[] = {{99, 100}, {100, 100}, {0, 1}, {-5, -4}};
    for (const Case& row : table) {
        flooding_rerador->level = row.level;
        flooding_rerador->drift = 0;
        // With the counter at 0 and a tick that is no multiple of 15, the refill is the only thing
        // that can raise the level.
        rerador_flow_delay = 0;
        cyclecount = 2;
        update_rerador_flow();
        EXPECT_EQ(flooding_rerador->level, row.after) << "from " << row.level;
    }
}

TEST_F(Flood, FirstTickGainsTheSteadyUnitAndNoTide)
{
    // Tick 0 counts as a multiple of 15, so the steady unit comes at once and lifts the starting
    // level of 200 to 201.
    update_rerador_flow();
    EXPECT_EQ(flooding_rerador->level, 201);
    EXPECT_EQ(flooding_rerador->drift, 0.0f);
}

TEST_F(Flood, TideSwellsAndEbbsByAtMostOneUnitPerTick)
{
    int swell = 0;
    int peak = 0;
    for (cyclecount = 0; cyclecount < 360; ++cyclecount) {
        rerador_flow_delay = 0;  // holds the period still
        const std::int32_t before = flooding_rerador->level;
        update_rerador_flow();
        // What remains after taking off the steady unit is the tide: a gain of 2 on tick 15 would
        // be a tide of 1.
        const int tide = flooding_rerador->level - before - (cyclecount % 15 == 0 ? 1 : 0);
        ASSERT_LE(std::abs(tide), 1) << "tick " << cyclecount;
        if (cyclecount % 5 == 0) {
            ASSERT_EQ(tide, 0) << "the drift changes but pays nothing on tick " << cyclecount;
        }
        swell += tide;
        peak = std::max(peak, swell);
        // Tick 180 is the middle of the 360-tick cycle. Nearly all of the peak of 46 must be in by
        // then, and the second half takes it back.
        if (cyclecount == 180) {
            EXPECT_GE(swell, 45);
        }
    }
    EXPECT_EQ(peak, 46);
    EXPECT_LE(std::abs(swell), 1) << "a whole cycle takes back what it gave";
}

TEST_F(Flood, EveryBubbleIsBornInItsPoolOnTheFirstTick)
{
    update_rerador_flow();
    // Read after the update because the highest bubble depends on the level, which has already
    // gained its first unit: 201 allows y up to 221.
    const std::int32_t level = flooding_rerador->level;
    for (const Bubble& b : flooding_rerador->bubbles) {
        EXPECT_GE(b.life, 0);
        EXPECT_LE(b.life, 299);
        EXPECT_GE(b.x, 5);
        EXPECT_LE(b.x, 643);
        EXPECT_GE(b.y, 20);
        EXPECT_LE(b.y, level + 20);
        EXPECT_GE(b.radius, 0);
        EXPECT_LE(b.radius, 4);
    }
    for (int i = 0; i < 10; ++i) {
        const Bubble& b = troll_rerador->bubbles[i];
        EXPECT_GE(b.x, 705);
        EXPECT_LE(b.x, 784);
        EXPECT_GE(b.y, 15);
        EXPECT_LE(b.y, 115);
        EXPECT_LE(b.radius, 4);
    }
    // A bubble born in the tank has x 705 or more, so an x of 0 shows that this slot was left
    // alone.
    EXPECT_EQ(troll_rerador->bubbles[10].x, 0) << "the tank uses only ten";
}

TEST_F(Flood, BubblesDependOnlyOnTickAndScore)
{
    cyclecount = 40;
    score = 123;
    update_rerador_flow();
    const auto flood = bubbles_of(*flooding_rerador, POOL_BUBBLES);
    const auto tank = bubbles_of(*troll_rerador, 10);

    // The fixture's steps are called by hand, and SetUp must follow TearDown here because the
    // framework tears the world down once more after the test.
    TearDown();  // a second, fresh world
    SetUp();
    cyclecount = 40;
    score = 123;
    // These calls move the C library's generator on, so equal bubbles show that its state before
    // the update does not matter.
    for (int i = 0; i < 7; ++i) {
        std::rand();
    }
    update_rerador_flow();
    EXPECT_TRUE(same(flood, bubbles_of(*flooding_rerador, POOL_BUBBLES)));
    EXPECT_TRUE(same(tank, bubbles_of(*troll_rerador, 10)));
}

TEST_F(Flood, BubblesShrinkThroughTheirSizesAsTheyAge)
{
    // The rows fit a largest radius chosen by the life before the tick: 3 below 200, 2 below 150,
    // 1 below 50. A bubble already smaller keeps its radius, as with life 100 and radius 1, and
    // one that is too big drops at once, as from 4 to 2 at life 149.
    struct Case {
        std::int16_t life;
        std::int8_t radius;
        std::int16_t life_after;
        std::int8_t radius_after;
    } const table[] = {
        {200, 4, 199, 4}, {199, 4, 198, 3}, {150, 3, 149, 3}, {149, 3, 148, 2},
        {149, 4, 148, 2}, {50, 2, 49, 2},   {49, 2, 48, 1},   {49, 4, 48, 1},
        {10, 3, 9, 1},    {250, 2, 249, 2}, {1, 0, 0, 0},     {100, 1, 99, 1},
    };
    for (const Case& row : table) {
        // Both pools get the same bubble in slot 0, as they must age it alike.
        for (ReradorPool* pool : {flooding_rerador, troll_rerador}) {
            pool->bubbles[0].life = row.life;
            pool->bubbles[0].radius = row.radius;
        }
        update_rerador_flow();
        for (const ReradorPool* pool : {flooding_rerador, troll_rerador}) {
            // The radius is an eight-bit integer, which a stream would print as a character, so it
            // is widened to int first.
            EXPECT_EQ(pool->bubbles[0].life, row.life_after) << row.life << "/" << int{row.radius};
            EXPECT_EQ(pool->bubbles[0].radius, row.radius_after)
                << row.life << "/" << int{row.radius};
        }
    }
}

TEST_F(Flood, FloodBelowZeroStillMakesBubbles)
{
    // The level at regeneration is the start level plus the refill's unit.
    struct Case {
        std::int32_t level;  // at regeneration
        bool born;
        std::int32_t deepest;
    } const table[] = {
        {-1, false, 0},  // no room for a height: the bubble waits a tick
        {-2, true, 20},
        {-5, true, 23},
        {0, true, 20},
    };
    for (const Case& row : table) {
        // Clearing every bubble gives it life 0, so the coming update has to make all of them anew
        // at this row's level.
        for (Bubble& b : flooding_rerador->bubbles) {
            b = Bubble{};
        }
        // Starts one unit lower because the refill is added before the bubbles are made: for the
        // row -1 the level is set to -2.
        flooding_rerador->level = row.level - 1;
        flooding_rerador->drift = 0;
        rerador_flow_delay = 0;
        cyclecount = 2;
        update_rerador_flow();
        ASSERT_EQ(flooding_rerador->level, row.level);
        for (const Bubble& b : flooding_rerador->bubbles) {
            // A bubble that had to wait keeps the zeros it was cleared to, so the range checks
            // below do not apply to it.
            if (!row.born) {
                EXPECT_EQ(b.life, 0) << "level " << row.level;
                EXPECT_EQ(b.x, 0) << "level " << row.level;
                continue;
            }
            EXPECT_GE(b.x, 5) << "level " << row.level;
            EXPECT_GE(b.y, 20) << "level " << row.level;
            EXPECT_LE(b.y, row.deepest) << "level " << row.level;
        }
        EXPECT_NE(troll_rerador->bubbles[0].x, 0) << "the tank's bubbles are born regardless";
    }
}
