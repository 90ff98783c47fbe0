// The box and end screens as drawn on the visible screen (a memory bitmap
// here), with their waits replaced so that nothing blocks; the real waits
// are exercised under a window in tests/window.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "seam_guard.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"
#include "view/layout.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr int BACKDROP = 3;  // the last frame under a box: a colour the game never draws with

std::vector<int> waited_for;  // the keys the box screen waited for
bool buffer_empty_when_waiting = false;
int typed_key_waits = 0;
bool prompt_before_time_up = false;  // "Press a key." showed during the five seconds

struct ScreenText {
    std::string text;
    int x, y;
    Align align;
    int colour;
};

const ScreenText PROMPT = {"Press a key.", 400, END_PROMPT_Y, Align::centre, COLOUR_PROMPT};

class Screens : public testing::Test {
protected:
    void SetUp() override
    {
        release_all_keys();
        waited_for.clear();
        typed_key_waits = 0;
        buffer_empty_when_waiting = false;
        clear_to_color(visible_frame(), BACKDROP);  // the frame the window shows
        simulate_keypress(KEY_A << 8 | 'a');        // typed before the screen: must not count
    }

    void TearDown() override
    {
        release_all_keys();
        clear_keybuf();
        score = 0;
        nb_fps_cycles = 0;
        best_shown = BestShown{};
    }

    static bool any_colour(int colour)
    {
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                if (getpixel(screen, x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }

    // Every pixel of the screen against `expected`; names the first that differs.
    static testing::AssertionResult screen_equals(BITMAP* expected)
    {
        int mismatches = 0;
        std::string first;
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                if (getpixel(screen, x, y) != getpixel(expected, x, y) && mismatches++ == 0) {
                    first = " first at (" + std::to_string(x) + ", " + std::to_string(y) +
                            "): " + std::to_string(getpixel(screen, x, y)) + " instead of " +
                            std::to_string(getpixel(expected, x, y));
                }
            }
        }
        if (mismatches == 0) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << mismatches << " pixels differ;" << first;
    }

    static void draw_text(BITMAP* b, const ScreenText& t)
    {
        if (t.align == Align::centre) {
            textout_centre_ex(b, font, t.text.c_str(), t.x, t.y, t.colour, -1);
        } else {
            textout_ex(b, font, t.text.c_str(), t.x, t.y, t.colour, -1);
        }
    }

private:
    const SeamGuard<void(std::initializer_list<int>)> box_wait_{
        wait_for_keys, [](std::initializer_list<int> keys) {
            waited_for.assign(keys);
            buffer_empty_when_waiting = !keypressed();
        }};
    const SeamGuard<void(void (*)())> end_wait_{wait_for_typed_key, [](void (*when_time_is_up)()) {
                                                    ++typed_key_waits;
                                                    buffer_empty_when_waiting = !keypressed();
                                                    prompt_before_time_up =
                                                        any_colour(COLOUR_PROMPT);
                                                    when_time_is_up();
                                                }};
};

}  // namespace

// Each box covers the last frame with a black box framed in white, shows its
// texts (the justified lines of the unlock screen cannot be spread with this
// font, so they stand left-aligned at x = 140) and waits for its keys.
TEST_F(Screens, BoxScreensShowTheirTextsAndWaitForTheirKeys)
{
    struct Box {
        const char* name;
        std::function<int()> show;
        std::vector<int> keys;
        std::vector<ScreenText> texts;
    };
    const int W = COLOUR_WHITE;
    const Box boxes[] = {
        {"pause",
         [] { return rerador::pause(); },
         {KEY_ENTER},
         {{"GAME PAUSED", 400, 200, Align::centre, W}, {"Press ENTER.", 266, 400, Align::left, W}}},
        {"cannon_splash",
         cannon_splash,
         {KEY_ENTER},
         {
             {"Reradortor Unlocked", 400, 200, Align::centre, COLOUR_RED},
             {"The Reradortor is a powerful cannon. Thanks to your performance,", 140, 290,
              Align::left, W},
             {"you were granted one by your boss.", 400, 300, Align::centre, W},
             {"Use left control and left alt to aim and left shift to fire.", 140, 330, Align::left,
              W},
             {"Hitting the target will microwave the unstable Rerador,", 140, 340, Align::left, W},
             {"which will greatly help you.", 140, 350, Align::left, W},
             {"The wave itself slows the Rerador down.", 140, 360, Align::left, W},
             {"Press ENTER.", 266, 400, Align::left, W},
         }},
        {"victory_screen",
         [] { return static_cast<int>(victory_screen()); },
         {KEY_ENTER, KEY_ESC},
         {
             {"You won !", 400, 200, Align::centre, W},
             {"You reached 32000 points !", 400, 290, Align::centre, W},
             {"Your mission has ended and the troll will be freed soon.", 400, 300, Align::centre,
              W},
             {"Press ENTER to continue playing.", 400, 330, Align::centre, W},
             {"Press ESCAPE to leave.", 400, 340, Align::centre, W},
         }},
    };
    BITMAP* expected = create_bitmap(screen->w, screen->h);
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        clear_to_color(visible_frame(), BACKDROP);  // the frame the window shows
        simulate_keypress(KEY_A << 8 | 'a');
        box.show();
        EXPECT_EQ(waited_for, box.keys);
        EXPECT_TRUE(buffer_empty_when_waiting) << "keys typed before the box still count";
        for (const ScreenText& t : box.texts) {
            EXPECT_TRUE(text_drawn(screen, t.text, t.x, t.y, t.align, t.colour));
        }
        clear_to_color(expected, BACKDROP);
        rectfill(expected, 130, 100, 670, 500, COLOUR_BLACK);
        rect(expected, 130, 100, 670, 500, COLOUR_WHITE);
        for (const ScreenText& t : box.texts) {
            draw_text(expected, t);
        }
        EXPECT_TRUE(screen_equals(expected)) << "nothing else is drawn";
    }
    destroy_bitmap(expected);
}

// With the player's cannon keys the unlock screen names them, on the free
// rows above the sentence's own when they take more than one line, and
// draws nothing outside its box.
TEST_F(Screens, TheUnlockScreenNamesThePlayersCannonKeys)
{
    struct Case {
        const char* name;
        std::vector<KeyCode> aim_up, fire;
        std::vector<ScreenText> lines;
    };
    const int W = COLOUR_WHITE;
    const Case cases[] = {
        {"fire on right shift",
         {KEY_LCONTROL},
         {KEY_RSHIFT},
         {{"Use left control and left alt to aim and right shift to fire.", 140, 330, Align::left,
           W}}},
        {"two lines",
         {KEY_PGUP, KEY_HOME},
         {KEY_RCONTROL, KEY_0_PAD},
         {{"Use page up or home and left alt to aim and right control or 0", 140, 320, Align::left,
           W},
          {"pad to fire.", 140, 330, Align::left, W}}},
    };
    // Put back however the test ends.
    struct Restore {
        const Bindings saved = bindings;
        ~Restore()
        {
            bindings = saved;
        }
    } const restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bindings[static_cast<int>(Action::aim_up)] = c.aim_up;
        bindings[static_cast<int>(Action::fire)] = c.fire;
        clear_to_color(screen, BACKDROP);
        cannon_splash();
        for (const ScreenText& t : c.lines) {
            EXPECT_TRUE(text_drawn(screen, t.text, t.x, t.y, t.align, t.colour));
        }
        EXPECT_FALSE(text_drawn(screen,
                                "Use left control and left alt to aim and left shift to fire.", 140,
                                330, Align::left, W));
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                if (x < BOX_LEFT || x > BOX_RIGHT || y < BOX_TOP || y > BOX_BOTTOM) {
                    ASSERT_EQ(getpixel(screen, x, y), BACKDROP) << x << ", " << y;
                }
            }
        }
    }
}

TEST_F(Screens, VictoryResultReadFromTheKeys)
{
    struct Case {
        std::vector<int> held;
        TickResult result;
    };
    const Case cases[] = {
        {{KEY_ENTER}, TickResult::go_on},
        {{KEY_ESC}, TickResult::victory_leave},
        {{KEY_ENTER, KEY_ESC}, TickResult::go_on},  // Enter wins
        {{}, TickResult::go_on},
    };
    for (const Case& c : cases) {
        release_all_keys();
        for (int k : c.held) {
            key[k] = 1;
        }
        EXPECT_EQ(victory_screen(), c.result) << c.held.size() << " keys held";
    }
}

// The end screens blank the whole screen, show the title and one summary
// line with the seconds played and the score, then wait for a typed key,
// with a prompt once the five seconds are over.
TEST_F(Screens, EndScreensSummariseTheGame)
{
    struct End {
        const char* name;
        std::function<int()> show;
        ScreenText summary;
    };
    const End ends[] = {
        {"leave_screen",
         leave_screen,
         {"Left game after 37 seconds. You made 12345 points.", 200, 300, Align::left,
          COLOUR_WHITE}},
        {"defeat_screen",
         defeat_screen,
         {"You were defeated by that damn Rerador factory after 37 seconds, with a score of "
          "12345.",
          400, 300, Align::centre, COLOUR_WHITE}},
    };
    nb_fps_cycles = 37;
    score = 12345;
    BITMAP* expected = create_bitmap(screen->w, screen->h);
    for (const End& end : ends) {
        SCOPED_TRACE(end.name);
        clear_to_color(visible_frame(), BACKDROP);  // the frame the window shows
        simulate_keypress(KEY_A << 8 | 'a');
        typed_key_waits = 0;
        EXPECT_EQ(end.show(), 0);
        EXPECT_EQ(typed_key_waits, 1);
        EXPECT_TRUE(buffer_empty_when_waiting) << "keys typed before the screen still count";
        EXPECT_FALSE(prompt_before_time_up);
        EXPECT_TRUE(text_drawn(screen, "Game over", 400, 200, Align::centre, COLOUR_WHITE));
        EXPECT_TRUE(text_drawn(screen, end.summary.text, end.summary.x, end.summary.y,
                               end.summary.align, end.summary.colour));
        clear_to_color(expected, COLOUR_BLACK);
        draw_text(expected, {"Game over", 400, 200, Align::centre, COLOUR_WHITE});
        draw_text(expected, end.summary);
        draw_text(expected, PROMPT);
        EXPECT_TRUE(screen_equals(expected)) << "the rest of the screen is black";
    }
    destroy_bitmap(expected);
}

// Below the summary, both end screens show the best score so far and, when
// this game entered the table, its place; nothing when the best is unknown,
// whatever score and place come with it. A game without a point is not
// cheered as a new best, even as the first in an empty table.
TEST_F(Screens, EndScreensShowTheBestGames)
{
    struct Case {
        const char* name;
        std::int32_t points;
        BestShown best;
        std::vector<ScreenText> lines;
    };
    const int W = COLOUR_WHITE;
    const Case cases[] = {
        {"best unknown", 12345, {false, 4211, 3}, {}},
        {"not in the table",
         12345,
         {true, 4211, 0},
         {{"Best score: 4211", 400, END_BEST_Y, Align::centre, W}}},
        {"the new best",
         12345,
         {true, 12345, 1},
         {{"Best score: 12345", 400, END_BEST_Y, Align::centre, W},
          {"New best!", 400, END_PLACE_Y, Align::centre, W}}},
        {"a first game without a point",
         0,
         {true, 0, 1},
         {{"Best score: 0", 400, END_BEST_Y, Align::centre, W}}},
        {"third",
         12345,
         {true, 40000, 3},
         {{"Best score: 40000", 400, END_BEST_Y, Align::centre, W},
          {"Place 3 among the best games.", 400, END_PLACE_Y, Align::centre, W}}},
    };
    nb_fps_cycles = 37;
    BITMAP* expected = create_bitmap(screen->w, screen->h);
    for (const Case& c : cases) {
        score = c.points;
        for (auto show : {leave_screen, defeat_screen}) {
            SCOPED_TRACE(c.name);
            best_shown = c.best;
            show();
            // The same screen drawn without the best games, then the lines added.
            best_shown = BestShown{};
            BITMAP* const visible = screen;
            screen = expected;
            show();
            screen = visible;
            for (const ScreenText& t : c.lines) {
                draw_text(expected, t);
            }
            EXPECT_TRUE(screen_equals(expected));
        }
    }
    destroy_bitmap(expected);
}
