// The player's body: movement with carried fractions, air and energy in the
// flood, and the load-dependent speed.
#include <gtest/gtest.h>

#include "world/action.h"
#include "world_fixture.h"

using namespace rerador;

using Player = World;

namespace {

// One row is one call from a known start. The whole part of the speed moves the pixel coordinate
// up to its limit, and the rest goes into fx or fy, negative for left and up: 3.85 to the left
// from x 100 gives 97 and -0.85.
struct Step {
    const char* name;
    int (*move)(float);
    float speed;
    std::uint32_t x, y;  // start
    // The limit cuts only the whole pixels, so a move left from 3 at 3.85 stops at 1 and still
    // carries -0.85. A start already past the lowest row stays where it is: 349 is not pulled back
    // up.
    std::uint32_t x_after, y_after;
    float fx_after, fy_after;
};

}  // namespace

TEST_F(Player, EachMovementKeepsItsLimitAndCarriesTheFraction)
{
    const Step table[] = {
        {"left at full speed", move_pl_left, 15.0f, 10, 200, 1, 200, 0.0f, 0.0f},
        {"left against the edge", move_pl_left, 3.85f, 1, 200, 1, 200, -0.85f, 0.0f},
        {"left stops at 1", move_pl_left, 3.85f, 3, 200, 1, 200, -0.85f, 0.0f},
        {"right with a half bucket", move_pl_right, 3.85f, 100, 200, 103, 200, 0.85f, 0.0f},
        {"right to the last column", move_pl_right, 15.0f, 580, 200, PERSO_MAX_X, 200, 0.0f, 0.0f},
        {"right at the last column", move_pl_right, 15.0f, PERSO_MAX_X, 200, PERSO_MAX_X, 200, 0.0f,
         0.0f},
        {"up at full speed", move_pl_up, 15.0f, 100, 10, 100, 1, 0.0f, 0.0f},
        {"up with a loaded bucket", move_pl_up, 1.25f, 100, 100, 100, 99, 0.0f, -0.25f},
        {"down from 340", move_pl_down, 15.0f, 100, 340, 100, PERSO_LOWEST_Y, 0.0f, 0.0f},
        {"down from 347", move_pl_down, 3.85f, 100, PERSO_LOWEST_Y - 1, 100, PERSO_LOWEST_Y, 0.0f,
         0.85f},
        {"down from 349", move_pl_down, 15.0f, 100, 349, 100, 349, 0.0f, 0.0f},
        {"down from the start row", move_pl_down, 15.0f, 100, PERSO_START_Y, 100, PERSO_START_Y,
         0.0f, 0.0f},
    };
    for (const Step& row : table) {
        perso->x = row.x;
        perso->y = row.y;
        // The fractions add up from call to call, so each row has to start from zero.
        perso->fx = 0;
        perso->fy = 0;
        perso->energy = 500;
        // The return value is the whole pixels asked for, not those travelled: against the left
        // edge it is 3 though x stays at 1.
        EXPECT_EQ(row.move(row.speed), static_cast<int>(row.speed)) << row.name;
        EXPECT_EQ(perso->x, row.x_after) << row.name;
        EXPECT_EQ(perso->y, row.y_after) << row.name;
        EXPECT_NEAR(perso->fx, row.fx_after, 1e-5) << row.name;
        EXPECT_NEAR(perso->fy, row.fy_after, 1e-5) << row.name;
        EXPECT_EQ(perso->energy, 499) << row.name << ": one unit per call, moved or not";
    }
}

TEST_F(Player, CarriedFractionBecomesAPixelInTheNextRounding)
{
    struct Case {
        const char* name;
        int (*move)(float);
        // The move alone leaves x at 103 with 0.85 carried. The rounding then takes the nearer
        // pixel, 104, and keeps the difference, -0.15, so no distance is lost.
        std::uint32_t x_after_move, x_after_round;
        float fx_after_round;
    } const table[] = {
        {"right", move_pl_right, 103, 104, -0.15f},
        {"left", move_pl_left, 97, 96, 0.15f},
    };
    for (const Case& row : table) {
        perso->x = 100;
        perso->fx = 0;
        row.move(3.85f);
        EXPECT_EQ(perso->x, row.x_after_move) << row.name;
        round_integer_coordinates();
        EXPECT_EQ(perso->x, row.x_after_round) << row.name;
        EXPECT_NEAR(perso->fx, row.fx_after_round, 1e-5) << row.name;
    }
}

TEST_F(Player, LeftEdgeIsReachedOnlyThroughTheRounding)
{
    perso->x = 1;
    move_pl_left(3.85f);
    round_integer_coordinates();
    EXPECT_EQ(perso->x, 0u);
    // The first rounding left fx at 0.15, so this move brings it to -0.70 while x stays at 0.
    // Rounding that would need x = -1, which an unsigned x cannot hold.
    move_pl_left(3.85f);
    round_integer_coordinates();
    EXPECT_EQ(perso->x, 0u);
    EXPECT_LT(perso->fx, -0.5f) << "a blocked rounding keeps the fraction";
}

TEST_F(Player, InTheFloodMeansTopEdgeAboveTheFloodsLowerEdge)
{
    struct Case {
        // Signed, since the flood starts above the screen. Its lower edge is level + 10: at -9
        // that is row 1, and a player at y 0 is in.
        std::int32_t level;
        std::uint32_t y;
        int in;
    } const table[] = {
        {200, 209, 1},                            // lower edge at 210
        {200, 210, 0}, {200, 0, 1}, {-10, 0, 0},  // lower edge at row 0
        {-20, 0, 0},  // lower edge above the screen: an unsigned compare would say yes
        {-20, 350, 0}, {-9, 0, 1},
    };
    for (const Case& row : table) {
        flooding_rerador->level = row.level;
        perso->y = row.y;
        EXPECT_EQ(is_player_in_rerador(), row.in) << "level " << row.level << ", y " << row.y;
    }
}

TEST_F(Player, AirRunsOutInTheFloodThenEnergy)
{
    struct Case {
        const char* name;
        std::uint32_t y;  // the flood's lower edge is at 210
        std::int32_t air;
        // Air drops by 1 a call in the flood and rises by 3 outside it, but only if the sum stays
        // within 300: 297 becomes 300, while 298 stays. Energy pays 7 a call once air is 0.
        std::int32_t air_after;
        std::int16_t energy_after;
    } const table[] = {
        {"in, with air", 100, 5, 4, 1000},         {"in, no air", 100, 0, 0, 993},
        {"out, refills", 300, 0, 3, 1000},         {"out, refills to the top", 300, 297, 300, 1000},
        {"out, nearly full", 300, 298, 298, 1000}, {"out, full", 300, 300, 300, 1000},
    };
    for (const Case& row : table) {
        perso->y = row.y;
        perso->air = row.air;
        perso->energy = 1000;
        update_player_diving();
        EXPECT_EQ(perso->air, row.air_after) << row.name;
        EXPECT_EQ(perso->energy, row.energy_after) << row.name;
    }
}

TEST_F(Player, SpeedFallsWithTheLoad)
{
    struct Case {
        std::int32_t content, capacity;
        // The values fit 0.5 + 15 * exp(-3 * content / capacity): half full gives 0.5 + 3.346952.
        // Only the ratio counts, so 300/300 and 320/320 agree.
        float speed;
    } const table[] = {
        {0, 300, 15.5f},  // the formula; the world step overrides it with 15.0
        {150, 300, 3.846952f},
        {300, 300, 1.246806f},
        {320, 320, 1.246806f},
    };
    for (const Case& row : table) {
        bucket->content = row.content;
        bucket->capacity = row.capacity;
        compute_player_speed();
        EXPECT_NEAR(perso->speed, row.speed, 1e-5) << row.content << "/" << row.capacity;
    }
}
