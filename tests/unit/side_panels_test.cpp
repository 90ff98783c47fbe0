// The troll's portrait, its tank and the status panel, as drawn into the back
// buffer.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "picture_checks.h"
#include "view/display.h"
#include "view/layout.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// The helpers below fill the whole buffer with it before drawing, so a pixel that still has this
// colour was not drawn on.
constexpr int BACKDROP = 3;  // a colour the game never draws with

// Tests set figures in the world, draw one part of the panel into vscreen and read back single
// pixels. The drawing depends on nothing but that world state and cyclecount, which sets the phase
// of the waves, so a test of the tank has to fix cyclecount as well as the level.
class SidePanels : public World {
protected:
    void draw_tank()
    {
        clear_to_color(vscreen, BACKDROP);
        display_troll_feed();
    }

    void draw_statistics()
    {
        clear_to_color(vscreen, BACKDROP);
        display_statistics();
    }

    // The tank as the world step leaves it: standing on the field's bottom.
    static void set_tank_level(int level)
    {
        // Level and y have to change together: level 100 puts the top on row 350, and level 0 puts
        // it on row 450, the bottom itself.
        troll_rerador->level = level;
        troll_rerador->y = 450 - level;
    }

    int at(int x, int y) const
    {
        // Allegro's getpixel gives -1 outside the bitmap, so a coordinate off the buffer matches
        // no palette colour.
        return getpixel(vscreen, x, y);
    }
};

}  // namespace

TEST_F(SidePanels, TankSurfaceWavesAboveItsBody)
{
    // The surface row is the tank's top plus 10 times the sine of tick + column in degrees, with
    // the fraction cut off. With the top on row 350, tick 200 and column 0 give -3.42, hence -3
    // and row 347; rounding down would give 346.
    struct Case {
        int tick, column, surface_row;
    };
    const Case cases[] = {
        {0, 0, 350},   {0, 45, 357},   // 10 sin 45 = 7.07
        {0, 89, 359},  {270, 0, 340},  // a quarter turn back
        {200, 0, 347},                 // -3.42 truncates toward zero
    };
    set_tank_level(100);
    for (const Case& c : cases) {
        cyclecount = c.tick;
        draw_tank();
        // Tank columns count from x 700; x 699 belongs to the frame.
        const int x = 700 + c.column;
        EXPECT_EQ(at(x, c.surface_row), COLOUR_POOL_SURFACE)
            << "tick " << c.tick << " column " << c.column;
        EXPECT_EQ(at(x, c.surface_row - 1), BACKDROP)
            << "tick " << c.tick << " column " << c.column;
        // From the surface down to row 450 there may be no gap. Streak colours are allowed because
        // streaks are drawn over the body.
        for (int y = c.surface_row + 1; y <= 450; ++y) {
            const int colour = at(x, y);
            ASSERT_TRUE(colour == COLOUR_POOL_BODY || colour == COLOUR_STREAK_DARK ||
                        colour == COLOUR_STREAK_LIGHT)
                << "tick " << c.tick << " column " << c.column << " row " << y;
        }
    }
    // The body starts 10 rows below the mean surface, the frame from row 5
    // to the bottom, one pixel outside the tank.
    cyclecount = 270;
    // At tick 270 column 45 has its surface on row 343, well above the row 360 probed next. The
    // probes after that find the frame at x 699 and 791 and on row 5, and bare backdrop just
    // inside its top edge and just outside its right and bottom edges.
    draw_tank();
    EXPECT_EQ(at(745, 360), COLOUR_POOL_BODY);
    EXPECT_EQ(at(699, 5), COLOUR_POOL_SURFACE);
    EXPECT_EQ(at(791, 450), COLOUR_POOL_SURFACE);
    EXPECT_EQ(at(745, 5), COLOUR_POOL_SURFACE);
    EXPECT_EQ(at(745, 6), BACKDROP);
    EXPECT_EQ(at(792, 200), BACKDROP);
    EXPECT_EQ(at(745, 451), BACKDROP);
}

TEST_F(SidePanels, TankStreaksNeedDepth)
{
    // Column 40's streaks land in pixel column 739, 36/35 and 156/155 rows
    // below the tank's top (10 sin 40 = 6.4): the dark pixel the deeper one.
    struct Case {
        int level;
        bool near, far;
    };
    // Each pair of levels straddles a threshold. The far streak lies 120 rows deeper than the near
    // one and needs 120 more units of level: 161 instead of 41.
    const Case cases[] = {
        {40, false, false}, {41, true, false}, {160, true, false}, {161, true, true}};
    // At tick 0 the phase of the wave is the column number alone, which keeps the streak rows at
    // the offsets given above.
    cyclecount = 0;
    for (const Case& c : cases) {
        set_tank_level(c.level);
        draw_tank();
        // At level 41 the top is row 409, so the near streak's dark pixel falls on row 445; at
        // level 161 the top is row 289 and the far one falls on row 445 too.
        const int top = troll_rerador->y;
        const bool near =
            at(739, top + 36) == COLOUR_STREAK_DARK && at(739, top + 35) == COLOUR_STREAK_LIGHT;
        const bool far =
            at(739, top + 156) == COLOUR_STREAK_DARK && at(739, top + 155) == COLOUR_STREAK_LIGHT;
        EXPECT_EQ(near, c.near) << "level " << c.level;
        EXPECT_EQ(far, c.far) << "level " << c.level;
    }
}

TEST_F(SidePanels, TankAtLevelZeroCoversThePortraitTop)
{
    BITMAP* face = create_bitmap(150, 150);
    clear_to_color(face, 15);
    replace_picture(troll->face_normal, face);
    // The portrait is drawn through troll->face, so it has to be pointed at the new picture as
    // well.
    troll->face = face;
    set_tank_level(0);
    // In column 45 the sine of 225 degrees lifts the surface 7 rows, to row 443, so it cannot be
    // mistaken for the body rows checked below.
    cyclecount = 180;  // the surface waves above row 450
    clear_to_color(vscreen, BACKDROP);
    display_troll();
    // The tank has to be drawn after the portrait, because the test is about which of the two ends
    // up on top where they overlap.
    display_troll_feed();
    // The body runs from row 460 up to row 450, over the portrait from x 700.
    for (int y = 450; y <= 460; ++y) {
        EXPECT_EQ(at(745, y), COLOUR_POOL_BODY) << "row " << y;
    }
    // One row below the body the portrait shows again. The remaining probes take the portrait's
    // first pixel, its left neighbour and the far corner at (799, 599).
    EXPECT_EQ(at(745, 461), 15);
    EXPECT_EQ(at(699, 458), 15) << "the frame ends at row 450";
    EXPECT_EQ(at(TROLL_FACE_X, TROLL_FACE_Y), 15);
    EXPECT_EQ(at(TROLL_FACE_X - 1, TROLL_FACE_Y), BACKDROP);
    EXPECT_EQ(at(799, 599), 15);
}

TEST_F(SidePanels, TankBubblesOnlyTheFirstTenWithinTheTank)
{
    struct Case {
        int index, row, life;
        bool shown;
    };
    // The rows come in pairs on either side of a limit: index 9 against 10, row 444 against 445,
    // row 0 against -1, and life 30 against 0.
    const Case cases[] = {
        {0, 400, 30, true},  {9, 400, 30, true}, {10, 400, 30, false}, {0, 444, 30, true},
        {0, 445, 30, false}, {0, 0, 30, true},   {0, -1, 30, false},   {0, 400, 0, false},
    };
    set_tank_level(100);
    // The probed pixel must not already have the surface colour: row 357 holds the surface here
    // and row 5 the frame, and no case probes either of them.
    cyclecount = 90;  // the surface lies on row 357 in column 45
    for (const Case& c : cases) {
        // Clears every slot, so that the bubble placed next is the only one that can be drawn.
        for (Bubble& b : troll_rerador->bubbles) {
            b = Bubble{};
        }
        // A bubble's y is relative to the tank's top: row 400 with the top on row 350 is stored as
        // 50. The cast is needed because braces refuse to narrow an int.
        troll_rerador->bubbles[c.index] =
            Bubble{745, c.row - troll_rerador->y, 2, static_cast<std::int16_t>(c.life)};
        draw_tank();
        // The circle has radius 2, so its lowest pixel lies two rows below its centre.
        const bool shown = at(745, c.row + 2) == COLOUR_POOL_SURFACE;
        EXPECT_EQ(shown, c.shown) << "bubble " << c.index << " row " << c.row << " life " << c.life;
    }
}

TEST_F(SidePanels, MealLineAndLabels)
{
    set_tank_level(100);
    draw_tank();
    // Row 50 is where the top of a tank at level 400 would stand. The line starts left of the
    // tank's frame and runs on past it to x 799.
    for (int x = 690; x < 800; ++x) {
        ASSERT_EQ(at(x, 50), COLOUR_WHITE) << "x " << x;
    }
    EXPECT_EQ(at(689, 50), BACKDROP);
    EXPECT_TRUE(text_drawn(vscreen, "Score", 660, 30, Align::left, COLOUR_WHITE));
    EXPECT_TRUE(text_drawn(vscreen, "+ 1000", 660, 40, Align::left, COLOUR_WHITE));
}

// Each case sets one figure and looks at the two pixels around the end of
// its bar's fill: the last filled one and the first one beyond.
TEST_F(SidePanels, BarFillsEndWhereTheirFiguresSay)
{
    // The beyond pixel is not always backdrop: where a fill reaches the end of its bar, the case
    // names a pixel of the outline or background instead.
    struct Case {
        const char* name;
        std::function<void()> set;
        int filled_x, filled_y, fill_colour;
        int beyond_x, beyond_y, beyond_colour;
    };
    // Horizontal fills start at x 200 and are 100 pixels long when full: energy 55 of 1000 gives
    // 5.5, cut to x 205, and air 150 of 300 gives x 250. The stomach fills as stomach_room falls,
    // so room 25 of 50 is x 250. The cannon's bar runs from x 100 to 200 - cooldown / 3, so
    // cooldown 30 ends at x 190. Bucket and speed grow upwards from row 570; one unit of 300 gives
    // 569.67, cut to row 569, so even a single unit shows.
    const Case cases[] = {
        {"energy 1000", [] { perso->energy = 1000; }, 299, 475, COLOUR_RED, 301, 475, BACKDROP},
        {"energy 55", [] { perso->energy = 55; }, 205, 475, COLOUR_RED, 206, 475, BACKDROP},
        {"energy 5", [] { perso->energy = 5; }, 200, 475, COLOUR_RED, 201, 475, BACKDROP},
        {"energy -7", [] { perso->energy = -7; }, 200, 475, COLOUR_RED, 199, 475, BACKDROP},
        {"energy -7, right", [] { perso->energy = -7; }, 200, 475, COLOUR_RED, 201, 475, BACKDROP},
        {"air 300", [] { perso->air = 300; }, 300, 490, COLOUR_CYAN, 300, 485, COLOUR_DARK_BLUE},
        {"air 150", [] { perso->air = 150; }, 250, 490, COLOUR_CYAN, 251, 490, BACKDROP},
        {"air 0", [] { perso->air = 0; }, 200, 490, COLOUR_CYAN, 201, 490, BACKDROP},
        {"stomach empty", [] { perso->stomach_room = 50; }, 200, 505, COLOUR_POOL_SURFACE, 201, 505,
         BACKDROP},
        {"stomach empty, outline", [] { perso->stomach_room = 50; }, 200, 511, COLOUR_POOL_SURFACE,
         201, 511, COLOUR_STOMACH_FRAME},
        {"stomach half", [] { perso->stomach_room = 25; }, 250, 505, COLOUR_POOL_SURFACE, 251, 505,
         BACKDROP},
        {"stomach full", [] { perso->stomach_room = 0; }, 300, 505, COLOUR_POOL_SURFACE, 300, 500,
         COLOUR_STOMACH_FRAME},
        {"cooldown 300",
         [] {
             // Without the unlock the bar is not drawn at all, as the locked case below checks.
             use_cannon = 1;
             cannon->cooldown = 300;
         },
         100, 520, COLOUR_GREEN, 101, 520, BACKDROP},
        {"cooldown 30",
         [] {
             use_cannon = 1;
             cannon->cooldown = 30;
         },
         190, 520, COLOUR_GREEN, 191, 520, BACKDROP},
        {"cooldown 0",
         [] {
             use_cannon = 1;
             cannon->cooldown = 0;
         },
         200, 520, COLOUR_GREEN, 200, 515, COLOUR_RED},
        {"cannon locked", [] { cannon->cooldown = 0; }, 99, 520, BACKDROP, 150, 515, BACKDROP},
        {"bucket empty", [] { bucket->content = 0; }, 400, 570, COLOUR_BUCKET_FILL, 400, 569,
         BACKDROP},
        {"bucket 1 of 300", [] { bucket->content = 1; }, 400, 569, COLOUR_BUCKET_FILL, 400, 568,
         BACKDROP},
        {"bucket half", [] { bucket->content = 150; }, 400, 520, COLOUR_BUCKET_FILL, 400, 519,
         BACKDROP},
        {"bucket full", [] { bucket->content = 300; }, 400, 470, COLOUR_BUCKET_FILL, 360, 470,
         COLOUR_GREEN},
        {"bucket full, sides", [] { bucket->content = 300; }, 439, 500, COLOUR_BUCKET_FILL, 440,
         500, COLOUR_GREEN},
        {"speed 15", [] { perso->speed = 15.0f; }, 560, 470, COLOUR_RED, 520, 470, COLOUR_GREEN},
        {"speed 7.5", [] { perso->speed = 7.5f; }, 560, 520, COLOUR_RED, 560, 519, BACKDROP},
        {"speed 0", [] { perso->speed = 0.0f; }, 560, 570, COLOUR_RED, 560, 569, BACKDROP},
    };
    for (const Case& c : cases) {
        // Called by hand in this order so that the fixture is set up again when the framework runs
        // its own closing TearDown. Without the reset, use_cannon from the cooldown cases would
        // still be set in the locked case.
        TearDown();  // a fresh world for each case
        SetUp();
        c.set();
        draw_statistics();
        EXPECT_EQ(at(c.filled_x, c.filled_y), c.fill_colour) << c.name;
        EXPECT_EQ(at(c.beyond_x, c.beyond_y), c.beyond_colour) << c.name;
    }
}

TEST_F(SidePanels, TextsOfThePanel)
{
    score = 12345;
    bucket->content = 120;
    // A capacity other than the usual 300 shows that the label reads the field and not a constant.
    bucket->capacity = 345;
    // 9.25 is exact in binary, so its six printed decimals carry no rounding error.
    perso->speed = 9.25f;
    use_cannon = 1;
    draw_statistics();
    struct Text {
        std::string text;
        int x, y;
        Align align;
    };
    const Text texts[] = {
        {"Energy", 125, 470, Align::left},     {"Air", 125, 485, Align::left},
        {"Stomach", 125, 500, Align::left},    {"Score 12345 ", 25, 480, Align::left},
        {"Reradortor", 15, 515, Align::left},  {"120 / 345", 400, 575, Align::centre},
        {"9.250000", 560, 575, Align::centre}, {"Bucket", 330, 460, Align::left},
        {"Speed", 490, 460, Align::left},
    };
    for (const Text& t : texts) {
        EXPECT_TRUE(text_drawn(vscreen, t.text, t.x, t.y, t.align, COLOUR_WHITE));
    }
    use_cannon = 0;
    // The helper wipes the buffer first, so the label of the earlier drawing cannot linger.
    draw_statistics();
    EXPECT_FALSE(text_drawn(vscreen, "Reradortor", 15, 515, Align::left, COLOUR_WHITE))
        << "the cannon's label before the unlock";
}

TEST_F(SidePanels, PortraitShowsTheCurrentFaceMasked)
{
    BITMAP* face = make_test_picture(150, 150, 40);
    // The other portrait test uses face_normal; this one uses face_eating, so the drawing must
    // follow troll->face and not one fixed picture.
    replace_picture(troll->face_eating, face);
    troll->face = face;
    clear_to_color(vscreen, BACKDROP);
    display_troll();
    for (int y = 0; y < TROLL_FACE_VISIBLE_H; ++y) {
        for (int x = 0; x < TROLL_FACE_VISIBLE_W; ++x) {
            const int p = getpixel(face, x, y);
            // Colour 0 is the transparent one in Allegro's 8-bit pictures, so the backdrop must
            // show through there.
            ASSERT_EQ(at(TROLL_FACE_X + x, TROLL_FACE_Y + y), p == 0 ? BACKDROP : p)
                << x << ", " << y;
        }
    }
}
