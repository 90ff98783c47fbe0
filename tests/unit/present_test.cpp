// What the window shows: the composed frame at an integer scale, each frame
// pixel an NxN block, with only the changed rows copied. The window is a
// memory bitmap standing for `screen`.
#include <allegro.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "box_answer.h"
#include "view/clocks.h"
#include "view/display.h"
#include "view/layout.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;

namespace {

constexpr int BAR = 8;  // px of black around the frame in the fullscreen cases

// The window: its scale, and its depth, the frame's 8 bits or the 32 of a
// desktop's window, where the game puts in the palette's colours itself.
struct Window {
    int scale;
    int depth;
};

// The colour the library's own conversion of an 8-bit window shows for a
// palette index: each 6-bit level widened to 8 bits by repeating its top bits.
int colour_shown(int index)
{
    const RGB& c = default_palette[index];
    auto widen = [](int level) { return (level << 2) | (level >> 4); };
    return makecol32(widen(c.r), widen(c.g), widen(c.b));
}

class Present : public testing::TestWithParam<Window> {
protected:
    void SetUp() override
    {
        scale_ = GetParam().scale;
        depth_ = GetParam().depth;
        own_screen_ = screen;
        own_vscreen_ = vscreen;
        screen = create_bitmap_ex(depth_, SCREEN_WIDTH * scale_ + 2 * BAR,
                                  SCREEN_HEIGHT * scale_ + 2 * BAR);
        vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        clear_to_color(screen, 77);  // whatever the window held before
        set_palette(default_palette);
        game_spd_counter = 2;  // a tick due: no retrace to wait for without a display
        set_frame_placement({scale_, BAR, BAR});
    }
    void TearDown() override
    {
        release_present_cache();
        destroy_bitmap(screen);
        destroy_bitmap(vscreen);
        screen = own_screen_;
        vscreen = own_vscreen_;
        game_spd_counter = 0;
        set_frame_placement({});
    }

    // Every NxN block of the window one colour, the frame's pixel; black bars.
    std::string window_differs_from(BITMAP* frame) const
    {
        const int n = scale_;
        for (int y = 0; y < screen->h; ++y) {
            const int fy = (y - BAR) / n;
            for (int x = 0; x < screen->w; ++x) {
                const bool in_frame = x >= BAR && y >= BAR && x < BAR + SCREEN_WIDTH * n &&
                                      y < BAR + SCREEN_HEIGHT * n;
                const int index = in_frame ? frame->line[fy][(x - BAR) / n] : 0;
                const int want = depth_ == COLOUR_DEPTH ? index : colour_shown(index);
                const int got = getpixel(screen, x, y);
                if (got != want) {
                    return "window pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") is " + std::to_string(got) + ", not " + std::to_string(want);
                }
            }
        }
        return "";
    }

    // A frame with something in every row, different for each seed.
    static void busy_frame(BITMAP* b, unsigned seed)
    {
        std::mt19937 random(seed);
        for (int y = 0; y < b->h; ++y) {
            for (int x = 0; x < b->w; ++x) {
                b->line[y][x] = static_cast<unsigned char>(random() % 256);
            }
        }
    }

    int scale_ = 1;
    int depth_ = COLOUR_DEPTH;
    BITMAP* own_screen_ = nullptr;
    BITMAP* own_vscreen_ = nullptr;
};

}  // namespace

TEST_P(Present, TheWindowShowsTheFrameAfterLittleAndMuchChangeAndAfterABox)
{
    busy_frame(vscreen, 1);
    present_frame();
    ASSERT_EQ(window_differs_from(vscreen), "") << "the first frame";

    struct Change {
        const char* name;
        void (*apply)(BITMAP* frame);
        int rows_copied;    // at most
        int pixels_copied;  // at most: the changes, widened to whole 8-pixel words
    } const changes[] = {
        {"one pixel in the first row", [](BITMAP* f) { f->line[0][0] ^= 1; }, 1, 8},
        {"one pixel at the far corner",
         [](BITMAP* f) { f->line[SCREEN_HEIGHT - 1][SCREEN_WIDTH - 1] ^= 1; }, 1, 8},
        {"two separate bands",
         [](BITMAP* f) {
             rectfill(f, 10, 100, 40, 109, 3);
             rectfill(f, 700, 300, 799, 304, 9);
         },
         15, 40 * 10 + 104 * 5},
        // Copied as one span the column would take the whole width down its
        // 50 rows: apart, it is the column and the row.
        {"a narrow column above a whole row",
         [](BITMAP* f) {
             rectfill(f, 0, 200, 15, 249, 5);
             hline(f, 0, 250, SCREEN_WIDTH - 1, 6);
         },
         51, 16 * 50 + SCREEN_WIDTH},
        {"nothing", [](BITMAP*) {}, 0, 0},
        {"everything", [](BITMAP* f) { busy_frame(f, 2); }, SCREEN_HEIGHT,
         SCREEN_WIDTH * SCREEN_HEIGHT},
    };
    for (const Change& c : changes) {
        c.apply(vscreen);
        const PresentCounts before = present_counts;
        present_frame();
        EXPECT_EQ(window_differs_from(vscreen), "") << c.name;
        EXPECT_LE(present_counts.rows_copied - before.rows_copied,
                  static_cast<std::uint64_t>(c.rows_copied))
            << c.name;
        EXPECT_LE(present_counts.pixels_copied - before.pixels_copied,
                  static_cast<std::uint64_t>(c.pixels_copied))
            << c.name;
    }

    // A box drawn over the frame shown, then the first frame after it: the
    // box's rows must go even where the new frame equals the old one.
    BITMAP* before_box = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    blit(vscreen, before_box, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    {
        BoxAnswer enter(KEY_ENTER);
        rerador::pause();
        key[KEY_ENTER] = 0;
    }
    EXPECT_EQ(window_differs_from(visible_frame()), "") << "the box as drawn";
    EXPECT_EQ(visible_frame()->line[BOX_TOP][SCREEN_CENTRE_X], COLOUR_WHITE)
        << "the box's frame is on the visible frame";
    present_frame();
    EXPECT_EQ(window_differs_from(before_box), "") << "the first frame after the box";
    destroy_bitmap(before_box);
}

TEST_P(Present, CopyingChangedRowsOverManyFramesEqualsAFullCopy)
{
    std::mt19937 random(7);
    busy_frame(vscreen, 3);
    for (int frame = 0; frame < 60; ++frame) {
        // A few rectangles move about, as the player and the flood do.
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(random() % SCREEN_WIDTH);
            const int y = static_cast<int>(random() % SCREEN_HEIGHT);
            rectfill(vscreen, x, y, x + static_cast<int>(random() % 60),
                     y + static_cast<int>(random() % 40), static_cast<int>(random() % 256));
        }
        present_frame();
    }
    EXPECT_EQ(window_differs_from(vscreen), "");
}

INSTANTIATE_TEST_SUITE_P(Windows, Present,
                         testing::Values(Window{1, 8}, Window{2, 8}, Window{3, 8}, Window{4, 8},
                                         Window{1, 32}, Window{2, 32}, Window{3, 32},
                                         Window{4, 32}),
                         [](const testing::TestParamInfo<Window>& p) {
                             return "x" + std::to_string(p.param.scale) + "_" +
                                    std::to_string(p.param.depth) + "bit";
                         });
