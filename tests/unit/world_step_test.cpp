// The world step: its order, the rounding of fractional movement, the upkeep
// of speed and stomach, and the unlock, defeat and victory checks.
#include <gtest/gtest.h>

#include "box_answer.h"
#include "seam_guard.h"
#include "shell/seams.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// A quiet tick for the checks: no steady rise, no period rise and no tide
// payment change the flood's level in it.
constexpr std::int32_t QUIET_TICK = 1;

// Gives every test in this file a world whose clock stands still. The rules draw on the clock once
// the cannon is unlocked, so tests that unlock it would otherwise see different random numbers
// from run to run.
class WorldStep : public World {
private:
    const SeamGuard<std::time_t()> fixed_clock_{wall_clock, [] { return std::time_t{1700000000}; }};
};

}  // namespace

// A position is a whole pixel plus a fraction, and a step moves one pixel while taking it out of
// the fraction, so the sum stays the same: 10 with -0.5 becomes 9 with 0.5. The threshold is
// lopsided: -0.5 moves but 0.5 waits. A blocked step leaves the fraction as it was.
TEST_F(WorldStep, RoundingMovesAtMostOnePixelPerAxisWithinTheLimits)
{
    struct Case {
        const char* name;
        // Unsigned, so a step left from 0 would wrap round to a huge coordinate; the edge rows
        // guard against that.
        std::uint32_t x, y;
        float fx, fy;
        std::uint32_t x_after, y_after;
        float fx_after, fy_after;
    } const table[] = {
        {"left edge keeps the fraction", 0, 200, -0.7f, 0, 0, 200, -0.7f, 0},
        {"a half to the left moves", 10, 200, -0.5f, 0, 9, 200, 0.5f, 0},
        {"a half to the right waits", 10, 200, 0.5f, 0, 10, 200, 0.5f, 0},
        {"more than a pixel moves one", 10, 200, 2.6f, 0, 11, 200, 1.6f, 0},
        {"right edge may still step", PERSO_MAX_X - 1, 200, 0.6f, 0, PERSO_MAX_X, 200, -0.4f, 0},
        {"right edge blocks", PERSO_MAX_X, 200, 0.6f, 0, PERSO_MAX_X, 200, 0.6f, 0},
        {"top edge blocks", 10, 0, 0, -0.9f, 10, 0, 0, -0.9f},
        {"bottom edge may still step", 10, PERSO_LOWEST_Y - 1, 0, 0.7f, 10, PERSO_LOWEST_Y, 0,
         -0.3f},
        {"bottom edge blocks", 10, PERSO_LOWEST_Y, 0, 0.7f, 10, PERSO_LOWEST_Y, 0, 0.7f},
    };
    for (const Case& row : table) {
        perso->x = row.x;
        perso->y = row.y;
        perso->fx = row.fx;
        perso->fy = row.fy;
        round_integer_coordinates();
        EXPECT_EQ(perso->x, row.x_after) << row.name;
        EXPECT_EQ(perso->y, row.y_after) << row.name;
        // Taking a pixel out of a float leaves a rounding error, as in 0.6 - 1, so the fractions
        // are compared with a small tolerance and the pixels exactly.
        EXPECT_FLOAT_EQ(perso->fx, row.fx_after) << row.name;
        EXPECT_FLOAT_EQ(perso->fy, row.fy_after) << row.name;
    }
}

TEST_F(WorldStep, WaveIsRoundedOnlyInFlightAndWithItsOwnLimits)
{
    // Starts on the limits themselves, from where one more pixel is still allowed: 648 becomes 649
    // and 448 becomes 449.
    wave->x = FIELD_RIGHT_LIMIT;
    wave->y = FIELD_BOTTOM_LIMIT;
    wave->fx = 0.7f;
    wave->fy = 0.7f;
    round_integer_coordinates();
    EXPECT_EQ(wave->x, 648u) << "no shot in flight";

    wave->active = 1;
    round_integer_coordinates();
    EXPECT_EQ(wave->x, 649u);
    EXPECT_EQ(wave->y, 449u);
    // The step left about -0.3 in each fraction, too little to move anything, so they are filled
    // again; otherwise the limit would not be what holds the wave still.
    wave->fx = 0.7f;
    wave->fy = 0.7f;
    round_integer_coordinates();
    EXPECT_EQ(wave->x, 649u);
    EXPECT_EQ(wave->y, 449u);
}

// Speed is cached and worked out again only when FLAG_SPEED_DIRTY is set, and the step then clears
// the flag. Code that changes the bucket's content must therefore set it too.
TEST_F(WorldStep, EmptyBucketGivesExactlyTheBaseSpeed)
{
    perso->flags |= FLAG_SPEED_DIRTY;
    move_everyone();
    EXPECT_EQ(perso->speed, 15.0f);
    EXPECT_EQ(perso->flags & FLAG_SPEED_DIRTY, 0u);

    bucket->content = 150;
    perso->flags |= FLAG_SPEED_DIRTY;
    move_everyone();
    EXPECT_NEAR(perso->speed, 3.85f, 0.01f);

    // Filled without setting the flag, so the speed for 150 has to survive.
    bucket->content = 300;
    move_everyone();
    EXPECT_NEAR(perso->speed, 3.85f, 0.01f) << "recomputed only when marked";
}

// Ticks divisible by 8, including 0, give one unit back, up to 50. Tick 12 shows that a multiple
// of 4 is not enough, and tick 24 that a full 50 does not grow.
TEST_F(WorldStep, StomachRegainsABiteOnEveryEighthTick)
{
    struct Case {
        std::int32_t tick;
        std::int32_t room, room_after;
    } const table[] = {
        {0, 10, 11}, {7, 10, 10}, {8, 10, 11}, {16, 49, 50}, {12, 49, 49}, {24, 50, 50},
    };
    for (const Case& row : table) {
        cyclecount = row.tick;
        perso->stomach_room = row.room;
        move_everyone();
        EXPECT_EQ(perso->stomach_room, row.room_after) << "tick " << row.tick;
    }
}

TEST_F(WorldStep, TankSurfaceFollowsItsLevel)
{
    troll_rerador->level = 123;
    // A wrong value on purpose, so the check passes only if the step rewrites y, here to 450 - 123
    // = 327.
    troll_rerador->y = 0;
    cyclecount = QUIET_TICK;
    move_everyone();
    EXPECT_EQ(troll_rerador->y, TANK_BOTTOM - 123);
}

TEST_F(WorldStep, DefeatByEnergyOrFlood)
{
    struct Case {
        // Signed, since energy can fall below zero; -3 must count as defeat just as 0 does.
        std::int16_t energy;
        std::int32_t level;
        TickResult result;
    } const table[] = {
        {1000, 434, TickResult::go_on}, {1000, 435, TickResult::defeat},
        {0, 200, TickResult::defeat},   {-3, 200, TickResult::defeat},
        {1, 200, TickResult::go_on},
    };
    // The rows share one world, so each sets both causes again; a defeat in one row must not
    // colour the next.
    for (const Case& row : table) {
        cyclecount = QUIET_TICK;
        perso->energy = row.energy;
        perso->y = 349;  // below the deepest flood of the table: no air is lost
        flooding_rerador->level = row.level;
        EXPECT_EQ(move_everyone(), row.result)
            << "energy " << row.energy << ", level " << row.level;
    }
}

TEST_F(WorldStep, UnlockAboveEightThousandAndTheCannonRunsFromTheNextStep)
{
    // Has to exist before the step that opens the box, as it supplies the key and counts the boxes
    // shown.
    BoxAnswer enter(KEY_ENTER);
    score = UNLOCK_SCORE;
    move_everyone();
    EXPECT_EQ(use_cannon, 0);
    EXPECT_EQ(enter.shown(), 0);

    score = UNLOCK_SCORE + 1;
    move_everyone();
    EXPECT_EQ(use_cannon, 1);
    EXPECT_EQ(enter.shown(), 1);
    EXPECT_EQ(target->timer, 300) << "no target update in the unlocking step";
    EXPECT_EQ(cannon->cooldown, 300) << "no cannon update in the unlocking step";

    // The score is still 8001, so use_cannon being set is what keeps the box from coming back.
    move_everyone();
    EXPECT_EQ(enter.shown(), 1) << "shown once";
    EXPECT_EQ(target->timer, 299);
    EXPECT_EQ(cannon->cooldown, 299);
}

TEST_F(WorldStep, TrollMealUnlocksInTheSameStep)
{
    BoxAnswer enter(KEY_ENTER);
    // Below the unlock score until the meal adds 1000: 7500 becomes 8500. The meal must be paid
    // before the unlock check for the box to appear in this step.
    score = 7500;
    troll->meal_delay = 0;
    troll_rerador->level = 401;
    move_everyone();
    EXPECT_EQ(score, 8500);
    EXPECT_EQ(use_cannon, 1);
    EXPECT_EQ(enter.shown(), 1);
}

TEST_F(WorldStep, VictoryAboveThirtyTwoThousandShowsOnce)
{
    struct Case {
        const char* name;
        std::int32_t score;
        int answer;
        TickResult result;
        int shown;
    } const table[] = {
        {"exactly 32000", VICTORY_SCORE, KEY_ENTER, TickResult::go_on, 0},
        {"32001, go on", VICTORY_SCORE + 1, KEY_ENTER, TickResult::go_on, 1},
        {"32001, leave", VICTORY_SCORE + 1, KEY_ESC, TickResult::victory_leave, 1},
    };
    for (const Case& row : table) {
        BoxAnswer answer(row.answer);
        // The previous row's answer may have left a key down, which could end this row's step for
        // another reason.
        release_all_keys();
        // Already unlocked, since these scores are also above 8000 and an unlock box would be
        // counted in shown.
        use_cannon = 1;
        game_ended = 0;
        score = row.score;
        EXPECT_EQ(move_everyone(), row.result) << row.name;
        EXPECT_EQ(answer.shown(), row.shown) << row.name;
        // The flag follows the box: 1 once it has been shown, whichever key answered it, and 0 at
        // exactly 32000.
        EXPECT_EQ(game_ended, row.shown) << row.name;
        release_all_keys();
        EXPECT_EQ(move_everyone(), TickResult::go_on) << row.name << ": no second victory";
        EXPECT_EQ(answer.shown(), row.shown) << row.name;
    }
}

// Both endings are due in the same step. Defeat is returned, and the victory check leaves no
// trace: no box and game_ended still 0.
TEST_F(WorldStep, DefeatWinsOverVictory)
{
    BoxAnswer enter(KEY_ENTER);
    use_cannon = 1;
    score = VICTORY_SCORE + 1;
    perso->energy = 0;
    EXPECT_EQ(move_everyone(), TickResult::defeat);
    EXPECT_EQ(enter.shown(), 0);
    EXPECT_EQ(game_ended, 0);
}
