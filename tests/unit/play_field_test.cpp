// The play field as drawn into the back buffer: the flood's body, surface,
// streaks and bubbles, the cannon, its target and the wave.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "picture_checks.h"
#include "view/display.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr int BACKDROP = 3;  // a colour the game never draws with

class PlayField : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        // Keep the player and the dumps away from the pixels under test.
        perso->x = 60;
        perso->y = 240;
        dump->y = 500;
        dump2->y = 500;
    }

    void draw()
    {
        clear_to_color(vscreen, BACKDROP);
        display_gamescreen();
    }

    int at(int x, int y) const
    {
        return getpixel(vscreen, x, y);
    }
};

// Row of the flood's surface in column i, as the rule defines it.
int flood_surface_row(int i)
{
    const int s = static_cast<int>(10 * std::sin(i * POOL_PI / DEGREES_PER_HALF_TURN +
                                                 cyclecount * POOL_PI / DEGREES_PER_HALF_TURN));
    return flooding_rerador->y + flooding_rerador->level + s;
}

}  // namespace

TEST_F(PlayField, SurfaceRowFollowsColumnAndTick)
{
    struct Case {
        int level, tick, column, row;
    };
    const Case cases[] = {
        {200, 360, 0, 210},   {200, 360, 90, 220},  // sin 90 = 1
        {200, 360, 270, 200},                       // sin 270 = -1
        {200, 0, 200, 207},                         // -3.42 truncates toward zero, not down
        {200, 90, 0, 220},  // a quarter turn later column 0 shows what column 90 showed
        {120, 30, 0, 134},  // 10 sin 30 = 4.99999..., truncated to 4
    };
    for (const Case& c : cases) {
        flooding_rerador->level = c.level;
        cyclecount = c.tick;
        draw();
        const int x = flooding_rerador->x + c.column;
        EXPECT_EQ(at(x, c.row), COLOUR_POOL_SURFACE)
            << "level " << c.level << " tick " << c.tick << " column " << c.column;
        EXPECT_EQ(at(x, c.row - 1), COLOUR_POOL_BODY)
            << "fill above the surface, column " << c.column;
        EXPECT_EQ(at(x, c.row + 1), BACKDROP) << "below the surface, column " << c.column;
    }
}

TEST_F(PlayField, BodyAndFillCoverEverythingAboveTheSurface)
{
    flooding_rerador->level = 200;
    cyclecount = 360;
    draw();
    // The frame stays visible above the body and left of it; the body covers
    // its right-hand column.
    EXPECT_EQ(at(300, 0), COLOUR_BLACK);
    EXPECT_EQ(at(300, 9), BACKDROP);
    EXPECT_EQ(at(0, 300), COLOUR_BLACK);
    EXPECT_EQ(at(650, 300), COLOUR_BLACK);
    EXPECT_EQ(at(650, 100), COLOUR_POOL_BODY);
    EXPECT_EQ(at(651, 100), BACKDROP);
    for (int column : {0, 45, 90, 135, 300, 500, 648}) {
        const int x = flooding_rerador->x + column;
        const int surface = flood_surface_row(column);
        for (int y = flooding_rerador->y; y < surface; ++y) {
            const int c = at(x, y);
            ASSERT_TRUE(c == COLOUR_POOL_BODY || c == COLOUR_STREAK_DARK ||
                        c == COLOUR_STREAK_LIGHT)
                << "column " << column << " row " << y << " colour " << c;
        }
        EXPECT_EQ(at(x, flooding_rerador->y - 1), BACKDROP) << "column " << column;
    }
}

// At low levels the body rectangle runs upward from y + level - 10 to y, and
// in column 270 at tick 0 neither surface nor fill reaches it.
TEST_F(PlayField, BodyTurnsUpsideDownAtLowLevels)
{
    struct Case {
        int level, first_row;
    };
    const Case cases[] = {{0, 0}, {5, 5}, {9, 9}, {-20, 0}};
    for (const Case& c : cases) {
        flooding_rerador->level = c.level;
        cyclecount = 0;
        draw();
        const int x = flooding_rerador->x + 270;
        for (int y = c.first_row; y <= flooding_rerador->y; ++y) {
            EXPECT_EQ(at(x, y), COLOUR_POOL_BODY) << "level " << c.level << " row " << y;
        }
        EXPECT_EQ(at(x, flooding_rerador->y + 1), BACKDROP) << "level " << c.level;
        if (c.first_row > 0) {
            EXPECT_EQ(at(x, c.first_row - 1), BACKDROP) << "level " << c.level;
        }
    }
}

TEST_F(PlayField, StreaksShowInTheirColumnsOnlyWhenBelowTheTop)
{
    struct Case {
        int level, column;
        bool near, far;
    };
    const Case cases[] = {
        {300, 40, true, true},    {300, 20, true, false},  {300, 26, true, true},
        {300, 149, true, true},   {300, 150, false, true}, {300, 174, false, true},
        {300, 175, false, false}, {300, 399, false, true}, {300, 400, true, false},
        {300, 426, true, true},   {300, 474, true, true},  {300, 475, true, false},
        {144, 40, true, false},  // far streak would land on row 10: not below the top
        {145, 40, true, true},    {24, 40, false, false},  {25, 40, true, false},
    };
    cyclecount = 0;
    for (const Case& c : cases) {
        flooding_rerador->level = c.level;
        draw();
        // Column i's streaks land one pixel column to its left.
        const int x = flooding_rerador->x + c.column - 1;
        const int e = flood_surface_row(c.column);
        const bool near =
            at(x, e - 30) == COLOUR_STREAK_DARK && at(x, e - 29) == COLOUR_STREAK_LIGHT;
        const bool far =
            at(x, e - 150) == COLOUR_STREAK_DARK && at(x, e - 149) == COLOUR_STREAK_LIGHT;
        EXPECT_EQ(near, c.near) << "level " << c.level << " column " << c.column;
        EXPECT_EQ(far, c.far) << "level " << c.level << " column " << c.column;
    }
}

TEST_F(PlayField, BubblesShowOnlyWhenAliveAndBelowRowTen)
{
    struct Case {
        int life, y;
        bool shown;
    };
    const Case cases[] = {
        {40, 189, true},   // row 200 - 189 = 11
        {40, 190, false},  // row 10
        {0, 100, false},   // not alive
        {-3, 100, true},   // any life but 0 is alive
    };
    flooding_rerador->level = 200;
    for (const Case& c : cases) {
        for (Bubble& other : flooding_rerador->bubbles) {
            other = Bubble{};
        }
        Bubble& b = flooding_rerador->bubbles[29];
        b = Bubble{300, c.y, 3, static_cast<std::int16_t>(c.life)};
        draw();
        const int row = 200 - c.y;
        const bool shown =
            at(303, row) == COLOUR_POOL_SURFACE && at(297, row) == COLOUR_POOL_SURFACE;
        EXPECT_EQ(shown, c.shown) << "life " << c.life << " y " << c.y;
    }
}

TEST_F(PlayField, NothingOfTheCannonBeforeTheUnlock)
{
    wave->active = 1;
    wave->x = 300;
    wave->y = 200;
    wave->angle = 45;
    use_cannon = 0;
    draw();
    std::vector<int> before;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            before.push_back(at(x, y));
        }
    }
    // Moving every part of the cannon changes nothing while it is locked.
    cannon->angle = 10;
    target->x = 100;
    target->y = 100;
    wave->x = 500;
    wave->phase = 77;
    draw();
    int changed = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            changed += at(x, y) != before[static_cast<std::size_t>(y * 800 + x)];
        }
    }
    EXPECT_EQ(changed, 0);
    EXPECT_NE(at(100, 100), COLOUR_STREAK_DARK);

    use_cannon = 1;
    draw();
    EXPECT_EQ(at(100, 100), COLOUR_STREAK_DARK) << "the target's centre once unlocked";
}

// A cannon picture that is transparent but for a 5 x 10 muzzle at the top,
// centred over the pivot column.
TEST_F(PlayField, CannonTurnsWithTheAim)
{
    BITMAP* picture = create_bitmap(40, 80);
    clear_to_color(picture, 0);
    rectfill(picture, 18, 0, 22, 9, 15);
    replace_picture(cannon->sprite, picture);
    use_cannon = 1;
    target->x = 600;
    target->y = 60;
    struct Case {
        int aim;
        int muzzle_x, muzzle_y;  // centre of the muzzle on screen
        int barrel_x, barrel_y;  // a pixel of the barrel, 10 px from the pivot
        int end_x, end_y;        // the barrel's last pixel
        int beyond_x, beyond_y;  // the next pixel along, not drawn
    };
    const Case cases[] = {
        {90, 325, 384, 325, 439, 325, 399, 325, 398},   // upright
        {0, 390, 449, 335, 449, 375, 449, 376, 449},    // a quarter turn clockwise
        {180, 260, 449, 315, 449, 275, 448, 274, 448},  // a quarter turn back; sin 3.14159 > 0
    };
    for (const Case& c : cases) {
        cannon->angle = static_cast<std::int16_t>(c.aim);
        draw();
        EXPECT_EQ(at(c.muzzle_x, c.muzzle_y), 15) << "aim " << c.aim;
        EXPECT_EQ(at(c.barrel_x, c.barrel_y), COLOUR_MAGENTA) << "aim " << c.aim;
        EXPECT_EQ(at(c.end_x, c.end_y), COLOUR_MAGENTA) << "aim " << c.aim;
        EXPECT_NE(at(c.beyond_x, c.beyond_y), COLOUR_MAGENTA) << "aim " << c.aim;
    }
}

TEST_F(PlayField, TargetIsFiveDiscsFromTheOutsideIn)
{
    use_cannon = 1;
    target->x = 500;
    target->y = 150;
    draw();
    struct Ring {
        int dx, colour;
    };
    const Ring rings[] = {
        {0, COLOUR_STREAK_DARK},   {2, COLOUR_STREAK_DARK},   {3, COLOUR_TARGET_RING},
        {5, COLOUR_TARGET_RING},   {6, COLOUR_STREAK_LIGHT},  {10, COLOUR_STREAK_LIGHT},
        {11, COLOUR_POOL_SURFACE}, {15, COLOUR_POOL_SURFACE}, {16, COLOUR_STREAK_DARK},
        {20, COLOUR_STREAK_DARK},
    };
    for (const Ring& r : rings) {
        EXPECT_EQ(at(500 + r.dx, 150), r.colour) << "right of the centre by " << r.dx;
        EXPECT_EQ(at(500, 150 - r.dx), r.colour) << "above the centre by " << r.dx;
    }
    EXPECT_EQ(at(521, 150), COLOUR_POOL_BODY) << "outside the discs: the flood";
}

// At angle 0 the wave image is placed unturned with its point (0, cy) on the
// shot's position; the image holds one curve pixel per column.
TEST_F(PlayField, WaveCurveRunsAlongItsFlight)
{
    use_cannon = 1;
    target->x = 600;
    target->y = 60;
    wave->active = 1;
    wave->x = 200;
    wave->y = 300;
    wave->angle = 0;
    for (int phase : {0, 40, 290}) {
        wave->phase = static_cast<std::int16_t>(phase);
        draw();
        const int cy =
            static_cast<int>(5 * std::sin(phase * CANNON_PI / DEGREES_PER_HALF_TURN) + 5);
        for (int i = 0; i < wave->w; ++i) {
            const int row = static_cast<int>(
                5 * std::sin((phase + 10 * i) * CANNON_PI / DEGREES_PER_HALF_TURN) + 5);
            ASSERT_EQ(getpixel(wave->sprite, i, row), COLOUR_RED)
                << "phase " << phase << " i " << i;
            ASSERT_EQ(at(200 + i, 300 + row - cy), COLOUR_RED) << "phase " << phase << " i " << i;
            const int other_row = row < 5 ? row + 5 : row - 5;
            ASSERT_NE(getpixel(wave->sprite, i, other_row), COLOUR_RED) << "one pixel per column";
        }
    }
    // Turned to 90 degrees the curve rises from the shot's position, within
    // its amplitude of the shot's column (the library samples a turned image
    // at pixel centres, so single points may land a pixel off).
    wave->angle = 90;
    wave->phase = 0;
    draw();
    for (int y = 190; y <= 310; ++y) {
        bool on_curve = false;
        for (int x = 150; x <= 250; ++x) {
            const bool red = at(x, y) == COLOUR_RED;
            const bool within = x >= 200 - 6 && x <= 200 + 6;
            ASSERT_FALSE(red && !within) << "off the curve at (" << x << ", " << y << ")";
            on_curve = on_curve || red;
        }
        if (y > 300 - wave->w + 1 && y < 300 - 1) {
            EXPECT_TRUE(on_curve) << "row " << y;
        } else if (y < 300 - wave->w - 1 || y > 300 + 1) {
            EXPECT_FALSE(on_curve) << "row " << y;
        }
    }
}

TEST_F(PlayField, InactiveWaveIsNotDrawn)
{
    use_cannon = 1;
    wave->active = 0;
    wave->x = 200;
    wave->y = 300;
    clear_to_color(wave->sprite, 9);
    draw();
    EXPECT_EQ(getpixel(wave->sprite, 0, 0), 9) << "the image is left as it was";
    for (int i = 0; i < 100; ++i) {
        for (int r = 290; r <= 310; ++r) {
            ASSERT_NE(at(200 + i, r), COLOUR_RED);
        }
    }
}

// Only the hint may be missing in play; the game stops at start-up without
// the others, but a frame never draws from a missing one either.
TEST_F(PlayField, MissingPicturesAreLeftOut)
{
    struct Case {
        const char* name;
        BITMAP** slot;
    };
    const Case cases[] = {
        {"hint", &dump->hint},         {"player", &perso->sprite},
        {"cannon", &cannon->sprite},   {"right dump", &dump->sprite},
        {"left dump", &dump2->sprite}, {"troll face", &troll->face_normal},
        {"background", &bg},
    };
    use_cannon = 1;
    wave->active = 1;
    wave->x = 400;
    wave->y = 300;
    // At the open dump: the hint would be drawn if there were one.
    perso->x = static_cast<std::uint32_t>(dump->x);
    perso->y = static_cast<std::uint32_t>(dump->y);
    for (const Case& c : cases) {
        replace_picture(*c.slot, nullptr);
        troll->face = troll->face_normal;
        compose_frame();
        // The frame is complete: the target and the status panel come later.
        EXPECT_EQ(at(target->x, target->y), COLOUR_STREAK_DARK) << "without the " << c.name;
        EXPECT_EQ(at(250, 475), COLOUR_RED) << "without the " << c.name;
    }
    EXPECT_EQ(at(700, 500), COLOUR_BLACK) << "no face";
    EXPECT_EQ(at(100, 560), COLOUR_BLACK) << "no hint";
    EXPECT_EQ(at(100, 300), COLOUR_BLACK) << "no background";
}

// Drawing reads the world: every record and scalar is as it was, and the
// random generator has not been drawn from. Only the wave's image changes.
TEST_F(PlayField, DrawingLeavesTheWorldAlone)
{
    use_cannon = 1;
    wave->active = 1;
    wave->x = 320;
    wave->y = 300;
    wave->angle = 70;
    cyclecount = 77;
    score = 9000;
    for (int k = 0; k < POOL_BUBBLES; ++k) {
        flooding_rerador->bubbles[k] = Bubble{10 + 20 * k, 30 + k, 3, 50};
        troll_rerador->bubbles[k] = Bubble{705 + 8 * (k % 10), 20 + k, 2, 50};
    }
    struct Record {
        const char* name;
        const void* at;
        std::size_t size;
    };
    const Record records[] = {
        {"perso", perso, sizeof *perso},
        {"troll", troll, sizeof *troll},
        {"flooding_rerador", flooding_rerador, sizeof *flooding_rerador},
        {"troll_rerador", troll_rerador, sizeof *troll_rerador},
        {"bucket", bucket, sizeof *bucket},
        {"dump", dump, sizeof *dump},
        {"dump2", dump2, sizeof *dump2},
        {"cannon", cannon, sizeof *cannon},
        {"target", target, sizeof *target},
        {"wave", wave, sizeof *wave},
        {"score", &score, sizeof score},
        {"cyclecount", &cyclecount, sizeof cyclecount},
        {"use_cannon", &use_cannon, sizeof use_cannon},
        {"game_ended", &game_ended, sizeof game_ended},
        {"rerador_flow_spd", &rerador_flow_spd, sizeof rerador_flow_spd},
        {"rerador_flow_delay", &rerador_flow_delay, sizeof rerador_flow_delay},
    };
    std::vector<std::vector<unsigned char>> before;
    for (const Record& r : records) {
        const auto* bytes = static_cast<const unsigned char*>(r.at);
        before.emplace_back(bytes, bytes + r.size);
    }
    std::srand(4321);
    const int first_draw = std::rand();
    std::srand(4321);
    compose_frame();
    EXPECT_EQ(std::rand(), first_draw) << "the frame drew from the random generator";
    for (std::size_t k = 0; k < std::size(records); ++k) {
        EXPECT_EQ(std::memcmp(records[k].at, before[k].data(), records[k].size), 0)
            << records[k].name << " changed";
    }
}
