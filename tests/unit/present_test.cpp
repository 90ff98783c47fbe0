// What the window shows: the composed frame at a whole scale, each frame
// pixel an NxN block, or between whole scales through the sharp scaler,
// with only the changed rows copied. The window is a memory bitmap standing
// for `screen`.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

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

// A frame with every pixel unlike its neighbours, different for each seed.
void busy_frame(BITMAP* b, unsigned seed)
{
    std::mt19937 random(seed);
    for (int y = 0; y < b->h; ++y) {
        for (int x = 0; x < b->w; ++x) {
            b->line[y][x] = static_cast<unsigned char>(random() % 256);
        }
    }
}

// Sixty frames, each presented, in which a few rectangles move about as the
// player and the flood do, one pixel wide or more, some at the edges.
void present_changing_frames(unsigned seed)
{
    std::mt19937 random(seed);
    busy_frame(vscreen, 3);
    for (int frame = 0; frame < 60; ++frame) {
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(random() % SCREEN_WIDTH);
            const int y = static_cast<int>(random() % SCREEN_HEIGHT);
            rectfill(vscreen, x, y, x + static_cast<int>(random() % 60),
                     y + static_cast<int>(random() % 40), static_cast<int>(random() % 256));
        }
        present_frame();
    }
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
        set_frame_placement(at_scale(scale_, BAR, BAR));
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
    present_changing_frames(7);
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

namespace {

// Between whole scales: the frame filling a monitor's height in fullscreen.
struct FullscreenCase {
    const char* name;
    int monitor_w, monitor_h;
    FramePlacement placement;
    int depth;
};

// The reference of the sharp scaler, computed here the long way: the frame
// enlarged N times by repeating each pixel (N the next whole scale), then
// sampled at each window pixel's centre, mixing the four enlarged pixels
// around it by their distances.
class SharpReference {
public:
    SharpReference(const FramePlacement& p) : p_(p) {}
    // Each colour of window pixel (i, j) of the frame's part, 0 to 255.
    std::array<double, 3> at(BITMAP* frame, int i, int j) const
    {
        const Sample sx = sample(i, p_.w, SCREEN_WIDTH);
        const Sample sy = sample(j, p_.h, SCREEN_HEIGHT);
        std::array<double, 3> c{};
        for (const auto& [y, wy] : {std::pair{sy.a, 1 - sy.t}, std::pair{sy.b, sy.t}}) {
            for (const auto& [x, wx] : {std::pair{sx.a, 1 - sx.t}, std::pair{sx.b, sx.t}}) {
                const int colour = colour_shown(frame->line[y][x]);
                c[0] += wx * wy * getr32(colour);
                c[1] += wx * wy * getg32(colour);
                c[2] += wx * wy * getb32(colour);
            }
        }
        return c;
    }

private:
    struct Sample {
        int a, b;  // frame pixels
        double t;  // b's share
    };
    static Sample sample(int i, int window, int frame)
    {
        const int n = (window + frame - 1) / frame;
        const double centre = (i + 0.5) * n * frame / window - 0.5;  // in enlarged pixels
        const int k = static_cast<int>(std::floor(centre));
        const int last = n * frame - 1;
        return {std::min(k, last) / n, std::min(k + 1, last) / n, centre - k};
    }
    FramePlacement p_;
};

class SharpScaler : public testing::TestWithParam<FullscreenCase> {
protected:
    void SetUp() override
    {
        fill_ = GetParam();
        own_screen_ = screen;
        own_vscreen_ = vscreen;
        screen = create_bitmap_ex(fill_.depth, fill_.monitor_w, fill_.monitor_h);
        vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
        clear_to_color(screen, 77);  // whatever the window held before
        set_palette(default_palette);
        game_spd_counter = 2;  // a tick due: no retrace to wait for without a display
        set_frame_placement(fill_.placement);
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

    // The frame pixels [x0, x1] x [y0, y1] that window pixel (i, j) of the
    // frame's part covers.
    struct Covered {
        int x0, x1, y0, y1;
    };
    Covered covered_by(int i, int j) const
    {
        const FramePlacement& p = fill_.placement;
        auto range = [](int i, int window, int frame, int& lo, int& hi) {
            lo = i * frame / window;
            hi = std::min(frame - 1, ((i + 1) * frame + window - 1) / window - 1);
        };
        Covered c{};
        range(i, p.w, SCREEN_WIDTH, c.x0, c.x1);
        range(j, p.h, SCREEN_HEIGHT, c.y0, c.y1);
        return c;
    }

    // Whether the window pixel is the colour of frame pixel INDEX.
    bool shows(int window_pixel, int index) const
    {
        return window_pixel == (fill_.depth == COLOUR_DEPTH ? index : colour_shown(index));
    }

    // What is wrong with window pixel (i, j) of the frame's part: not within
    // the colours of the frame pixels it covers (an 8-bit window: not one of
    // them), or off the reference.
    std::string pixel_fault(int i, int j, const SharpReference& reference) const
    {
        const int got = getpixel(screen, fill_.placement.x + i, fill_.placement.y + j);
        const Covered c = covered_by(i, j);
        const std::string where = "(" + std::to_string(i) + ", " + std::to_string(j) + ")";
        if (fill_.depth == COLOUR_DEPTH) {
            for (int y = c.y0; y <= c.y1; ++y) {
                for (int x = c.x0; x <= c.x1; ++x) {
                    if (got == vscreen->line[y][x]) {
                        return "";
                    }
                }
            }
            return where + " shows index " + std::to_string(got) + ", none of those it covers";
        }
        const std::array<int, 3> channel{getr32(got), getg32(got), getb32(got)};
        const std::array<double, 3> want = reference.at(vscreen, i, j);
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (int y = c.y0; y <= c.y1; ++y) {
                for (int x = c.x0; x <= c.x1; ++x) {
                    const int colour = colour_shown(vscreen->line[y][x]);
                    const int v = k == 0   ? getr32(colour)
                                  : k == 1 ? getg32(colour)
                                           : getb32(colour);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
            }
            if (channel[static_cast<std::size_t>(k)] < lo ||
                channel[static_cast<std::size_t>(k)] > hi) {
                return where + ": colour " + std::to_string(k) + " is " +
                       std::to_string(channel[static_cast<std::size_t>(k)]) + ", outside " +
                       std::to_string(lo) + ".." + std::to_string(hi) + " of the pixels it covers";
            }
            // The scaler's shares are in 256ths, and it rounds after each of
            // its two mixes.
            constexpr double ROUNDING = 2.0;
            if (std::abs(channel[static_cast<std::size_t>(k)] - want[static_cast<std::size_t>(k)]) >
                ROUNDING) {
                return where + ": colour " + std::to_string(k) + " is " +
                       std::to_string(channel[static_cast<std::size_t>(k)]) + ", the reference " +
                       std::to_string(want[static_cast<std::size_t>(k)]);
            }
        }
        return "";
    }

    std::string window_fault() const
    {
        const FramePlacement& p = fill_.placement;
        const SharpReference reference(p);
        for (int y = 0; y < screen->h; ++y) {
            for (int x = 0; x < screen->w; ++x) {
                const bool in_frame = x >= p.x && y >= p.y && x < p.x + p.w && y < p.y + p.h;
                const std::string fault =
                    in_frame
                        ? pixel_fault(x - p.x, y - p.y, reference)
                        : (getpixel(screen, x, y) == 0 ? ""
                                                       : "bar pixel (" + std::to_string(x) + ", " +
                                                             std::to_string(y) + ") is not black");
                if (!fault.empty()) {
                    return fault;
                }
            }
        }
        return "";
    }

    FullscreenCase fill_{};
    BITMAP* own_screen_ = nullptr;
    BITMAP* own_vscreen_ = nullptr;
};

}  // namespace

TEST_P(SharpScaler, EachWindowPixelLiesBetweenTheFramePixelsItCovers)
{
    busy_frame(vscreen, 11);
    present_frame();
    EXPECT_EQ(window_fault(), "");
}

TEST_P(SharpScaler, EdgesAreCrispAcrossAndDown)
{
    struct Stripes {
        const char* name;
        bool across;  // stripes one frame pixel wide, side by side; else one above another
    } const table[] = {{"columns", true}, {"rows", false}};
    for (const Stripes& s : table) {
        // Each stripe unlike the next.
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                vscreen->line[y][x] =
                    static_cast<unsigned char>(((s.across ? x : y) * 37 + 11) % 256);
            }
        }
        present_frame();
        // Along one line of the window across the stripes: a pixel is mixed
        // when it shows none of the frame pixels it covers, and it covers the
        // two it mixes; no two mix the same two.
        const FramePlacement& p = fill_.placement;
        const int length = s.across ? p.w : p.h;
        std::vector<int> mixed_at_edge(
            static_cast<std::size_t>(s.across ? SCREEN_WIDTH : SCREEN_HEIGHT), -1);
        for (int i = 0; i < length; ++i) {
            const int wx = s.across ? i : p.w / 2;
            const int wy = s.across ? p.h / 2 : i;
            const Covered c = covered_by(wx, wy);
            const int first = s.across ? c.x0 : c.y0;
            const int last = s.across ? c.x1 : c.y1;
            const int got = getpixel(screen, p.x + wx, p.y + wy);
            bool mixed = true;
            for (int f = first; f <= last; ++f) {
                mixed = mixed && !shows(got, vscreen->line[s.across ? 0 : f][s.across ? f : 0]);
            }
            if (!mixed) {
                continue;
            }
            ASSERT_EQ(last, first + 1) << s.name << ": pixel " << i << " is mixed";
            int& other = mixed_at_edge[static_cast<std::size_t>(first)];
            ASSERT_EQ(other, -1) << s.name << ": pixels " << other << " and " << i
                                 << " both mix frame pixels " << first << " and " << last;
            other = i;
        }
    }
}

TEST_P(SharpScaler, CopyingChangedRowsEqualsAFullCopy)
{
    present_changing_frames(5);
    BITMAP* changed_rows = create_bitmap_ex(fill_.depth, screen->w, screen->h);
    blit(screen, changed_rows, 0, 0, 0, 0, screen->w, screen->h);
    window_needs_whole_frame();
    present_frame();
    int differing = 0;
    for (int y = 0; y < screen->h; ++y) {
        differing += std::memcmp(screen->line[y], changed_rows->line[y],
                                 static_cast<std::size_t>(screen->w) * (fill_.depth / 8)) != 0;
    }
    destroy_bitmap(changed_rows);
    EXPECT_EQ(differing, 0) << "window rows that differ from a full copy";
    EXPECT_EQ(window_fault(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Fullscreen, SharpScaler,
    testing::Values(FullscreenCase{"x1_28_on_1366x768", 1366, 768, {1024, 768, 171, 0}, 32},
                    FullscreenCase{"x1_8_on_1920x1080", 1920, 1080, {1440, 1080, 240, 0}, 32},
                    FullscreenCase{"x1_8_on_1920x1080_8bit", 1920, 1080, {1440, 1080, 240, 0}, 8}),
    [](const testing::TestParamInfo<FullscreenCase>& p) { return std::string(p.param.name); });
