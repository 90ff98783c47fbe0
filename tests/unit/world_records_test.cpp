// The world's start values, as the first tick finds them, and the rules'
// boundaries that the other tests take by name from the rules' own constants.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "world_fixture.h"

using namespace rerador;

namespace {

// Holds the freshly built world, and the constants that the rules are written in, to literal
// numbers, so that a changed default or limit fails here by name. The value tests share one shape:
// a table pairs a label with a reading and an expected number, and a loop compares them. Start
// values are read through callbacks from the globals the fixture sets up, and no test here steps
// the world, so they are seen untouched. The boundaries are constants and need no world at all.
// The remaining tests check relations between records, the bubbles and the loaded pictures.
struct StartValue {
    const char* field;
    // Called only when the loop reaches the row. The double result lets integer and floating-point
    // fields share one table, and a 32-bit integer fits in it without loss.
    std::function<double()> read;
    // Compared exactly, so a fractional start value listed here must be one that the field's own
    // type can hold; 15.0 is exact even in a float.
    double expected;
};

}  // namespace

using WorldRecords = World;

TEST_F(WorldRecords, StartValuesOfEveryRecord)
{
    const StartValue table[] = {
        {"picture colour conversion", [] { return get_color_conversion(); },
         COLORCONV_TOTAL | COLORCONV_KEEP_TRANS},
        {"score", [] { return score; }, 0},
        {"cyclecount", [] { return cyclecount; }, 0},
        {"use_cannon", [] { return use_cannon; }, 0},
        {"game_ended", [] { return game_ended; }, 0},
        {"rerador_flow_spd", [] { return rerador_flow_spd; }, 16},
        {"rerador_flow_delay", [] { return rerador_flow_delay; }, 0},
        {"perso->x", [] { return perso->x; }, 295},
        {"perso->y", [] { return perso->y; }, 350},
        {"perso->w", [] { return perso->w; }, 60},
        {"perso->h", [] { return perso->h; }, 101},
        {"perso->energy", [] { return perso->energy; }, 1000},
        {"perso->flags", [] { return perso->flags; }, 0},
        {"perso->fx", [] { return perso->fx; }, 0},
        {"perso->fy", [] { return perso->fy; }, 0},
        {"perso->speed", [] { return perso->speed; }, 0},
        {"perso->base_speed", [] { return perso->base_speed; }, 15.0},
        {"perso->air", [] { return perso->air; }, 300},
        {"perso->stomach_room", [] { return perso->stomach_room; }, 50},
        {"bucket->capacity", [] { return bucket->capacity; }, 300},
        {"bucket->content", [] { return bucket->content; }, 0},
        {"bucket->scoops_left", [] { return bucket->scoops_left; }, 0},
        {"troll->meal_delay", [] { return troll->meal_delay; }, 300},
        {"troll->face_ticks", [] { return troll->face_ticks; }, 0},
        {"flooding_rerador->x", [] { return flooding_rerador->x; }, 1},
        {"flooding_rerador->y", [] { return flooding_rerador->y; }, 10},
        {"flooding_rerador->level", [] { return flooding_rerador->level; }, 200},
        {"flooding_rerador->w", [] { return flooding_rerador->w; }, 649},
        {"flooding_rerador->drift", [] { return flooding_rerador->drift; }, 0},
        {"troll_rerador->x", [] { return troll_rerador->x; }, 700},
        {"troll_rerador->y", [] { return troll_rerador->y; }, 350},
        {"troll_rerador->level", [] { return troll_rerador->level; }, 100},
        {"troll_rerador->w", [] { return troll_rerador->w; }, 90},
        {"dump->x", [] { return dump->x; }, 523},
        {"dump->y", [] { return dump->y; }, 380},
        {"dump->timer", [] { return dump->timer; }, 150},
        {"dump->active", [] { return dump->active; }, 1},
        {"dump2->x", [] { return dump2->x; }, 0},
        {"dump2->y", [] { return dump2->y; }, 380},
        {"dump2->timer", [] { return dump2->timer; }, 0},
        {"dump2->active", [] { return dump2->active; }, 0},
        {"cannon->x", [] { return cannon->x; }, 325},
        {"cannon->y", [] { return cannon->y; }, 449},
        {"cannon->length", [] { return cannon->length; }, 50},
        {"cannon->angle", [] { return cannon->angle; }, 90},
        {"cannon->cooldown", [] { return cannon->cooldown; }, 300},
        {"target->x", [] { return target->x; }, 590},
        {"target->y", [] { return target->y; }, 125},
        {"target->timer", [] { return target->timer; }, 300},
        {"wave->x", [] { return wave->x; }, 0},
        {"wave->y", [] { return wave->y; }, 0},
        {"wave->fx", [] { return wave->fx; }, 0},
        {"wave->fy", [] { return wave->fy; }, 0},
        {"wave->w", [] { return wave->w; }, 100},
        {"wave->phase", [] { return wave->phase; }, 0},
        {"wave->angle", [] { return wave->angle; }, 0},
        {"wave->active", [] { return wave->active; }, 0},
    };
    // EXPECT rather than ASSERT, so one run reports every start value that differs, not just the
    // first.
    for (const StartValue& row : table) {
        EXPECT_EQ(row.read(), row.expected) << row.field;
    }
}

// The rules' tests put the world at these boundaries by name; here the names
// are held to the numbers the game has always had.
TEST(RuleBoundaries, AreTheGamesOwnNumbers)
{
    // The values are worked out while the table is built, so a row may hold a sum or difference of
    // constants. Such a row fixes only the result: both parts may shift together and still give
    // 142. The limits belong together: a figure 60 wide with its left edge at 589 ends on column
    // 648, and one 101 high with its top at 348 ends on row 448.
    const struct {
        const char* name;
        double value;
        double expected;
    } table[] = {
        {"furthest left edge that reaches the left dump", DUMP_LEFT_X + DUMP_LEFT_REACH_X, 142},
        {"furthest left edge that reaches the right dump", DUMP_RIGHT_X - DUMP_RIGHT_REACH_X, 454},
        {"highest top edge that reaches a dump", DUMP_Y - DUMP_REACH_Y, 281},
        {"field's right limit", FIELD_RIGHT_LIMIT, 648},
        {"field's bottom limit", FIELD_BOTTOM_LIMIT, 448},
        {"TANK_BOTTOM", TANK_BOTTOM, 450},
        {"PERSO_MAX_X", PERSO_MAX_X, 589},
        {"PERSO_LOWEST_Y", PERSO_LOWEST_Y, 348},
        {"UNLOCK_SCORE", UNLOCK_SCORE, 8000},
        {"VICTORY_SCORE", VICTORY_SCORE, 32000},
        {"CANNON_ANGLE_MIN", CANNON_ANGLE_MIN, 0},
        {"CANNON_ANGLE_MAX", CANNON_ANGLE_MAX, 180},
        {"POOL_PI", POOL_PI, 3.141592653589793},
        {"CANNON_PI", CANNON_PI, 3.14159},
        {"DEGREES_PER_HALF_TURN", DEGREES_PER_HALF_TURN, 180},
    };
    for (const auto& row : table) {
        // The comparison has no tolerance, so the two values of pi cannot be merged: 3.14159 and
        // 3.141592653589793 are different doubles, and either one in the other's row fails.
        EXPECT_EQ(row.value, row.expected) << row.name;
    }
}

TEST_F(WorldRecords, TankStandsOnTheFieldBottom)
{
    // A pool's y is its surface and its level the depth below it, so 350 + 100 gives 450. A new
    // start level needs a matching new y.
    EXPECT_EQ(troll_rerador->y + troll_rerador->level, 450);
}

TEST_F(WorldRecords, EveryBubbleIsDueForGeneration)
{
    // Both pools have the same type, so one loop covers them; a further pool would have to be
    // added to this list.
    for (const ReradorPool* pool : {flooding_rerador, troll_rerador}) {
        for (const Bubble& b : pool->bubbles) {
            EXPECT_EQ(b.life, 0);
        }
    }
}

TEST_F(WorldRecords, PicturesAreLoadedWithTheirDrawnSizes)
{
    struct Size {
        const char* name;
        // Copied from the records when the table is built, so the world must already have its
        // pictures by then.
        BITMAP* picture;
        // Expected size in pixels. The sizes of perso (60 by 101) and the width of wave (100)
        // repeat the w and h start values of their records, so a redrawn picture means changing
        // both places.
        int w, h;
    };
    const Size sizes[] = {
        {"perso", perso->sprite, 60, 101},
        {"troll", troll->face_normal, 150, 150},
        {"trollcontent", troll->face_content, 150, 150},
        {"trollmange", troll->face_eating, 150, 150},
        {"dump", dump->sprite, 143, 94},
        {"dump2", dump2->sprite, 143, 94},
        {"feed", dump->hint, 300, 70},
        {"bg", bg, 65, 45},
        {"wave", wave->sprite, 100, 10},
    };
    for (const Size& s : sizes) {
        // ASSERT, because the next lines read through the pointer; a missing picture ends the test
        // here instead of crashing it.
        ASSERT_NE(s.picture, nullptr) << s.name;
        EXPECT_EQ(s.picture->w, s.w) << s.name;
        EXPECT_EQ(s.picture->h, s.h) << s.name;
        // One byte per pixel: the pixels are palette indices, not colours.
        EXPECT_EQ(bitmap_color_depth(s.picture), 8) << s.name;
    }
    // Compares the pointers, not the pixels: the face in use at the start is the normal picture
    // itself, not a copy of it.
    EXPECT_EQ(troll->face, troll->face_normal);
    // This sprite has no row in the size table, so its presence is all that is required of it.
    ASSERT_NE(cannon->sprite, nullptr);
}
