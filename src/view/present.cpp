// Presenting the composed frame: the window shows the 800x600 frame at an
// integer scale, each frame pixel an NxN block, and only what changed since
// the last frame shown is copied: for each run of changed rows, the columns
// from its first change to its last.
#include <allegro.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "clocks.h"
#include "display.h"
#include "window.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// The frame as the window shows it now, in the frame's own 8-bit pixels. The
// box and end screens draw on it, and each new frame is compared with it.
BITMAP* shown = nullptr;
// The shown frame's pixels as the window takes them: scaled, and in the
// window's colours when the window is deeper than the frame. None when the
// frame goes to the window as it is (8-bit at 1x), or when there is no room
// for it (the frame then goes unscaled, in the library's conversion).
BITMAP* scaled = nullptr;
FramePlacement placement;
// The window's content is not the shown frame (a new window, a new scale, a
// screen drawn on the shown frame, new colours): the next present copies it all.
bool whole_due = true;

// The window's pixel for each palette index, in a 32-bit window: the
// library's own expansion of the palette's 6-bit levels to 8 bits, so that
// the window shows the colours it showed when the library converted.
std::array<std::uint32_t, PAL_SIZE> window_colour{};
PALETTE palette_of_colours;  // the palette window_colour was made from
bool colours_made = false;

struct Span {
    int x0, y0, x1, y1;  // frame pixels [x0, x1) x [y0, y1)
};

void destroy(BITMAP*& b)
{
    if (b != nullptr) {
        destroy_bitmap(b);
        b = nullptr;
    }
}

int level_8(unsigned char level_6)
{
    return (level_6 << 2) | (level_6 >> 4);
}

// New colours when the palette changed since they were made.
void refresh_colours()
{
    PALETTE now;
    get_palette(now);
    if (colours_made && std::memcmp(now, palette_of_colours, sizeof now) == 0) {
        return;
    }
    for (int i = 0; i < PAL_SIZE; ++i) {
        window_colour[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(makecol_depth(
            DEEP_WINDOW_DEPTH, level_8(now[i].r), level_8(now[i].g), level_8(now[i].b)));
    }
    std::memcpy(palette_of_colours, now, sizeof now);
    colours_made = true;
    whole_due = true;
}

// False when there is no room for the shown frame: the frame then goes to
// the window as it is.
bool ready()
{
    if (shown == nullptr) {
        shown = create_bitmap_ex(COLOUR_DEPTH, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (shown == nullptr) {
            return false;
        }
        clear_bitmap(shown);
        whole_due = true;
    }
    const int depth = bitmap_color_depth(screen);
    const int n = placement.scale;
    const bool wanted = depth == DEEP_WINDOW_DEPTH || (depth == COLOUR_DEPTH && n > 1);
    if (!wanted) {
        destroy(scaled);
    } else if (scaled == nullptr || scaled->w != SCREEN_WIDTH * n ||
               bitmap_color_depth(scaled) != depth) {
        destroy(scaled);
        scaled = create_bitmap_ex(depth, SCREEN_WIDTH * n, SCREEN_HEIGHT * n);
        whole_due = true;
    }
    if (scaled != nullptr && depth == DEEP_WINDOW_DEPTH) {
        refresh_colours();
    }
    return true;
}

// Frame pixels [x0, x1) of one row, each N times: N fixed, so that the
// compiler unrolls the inner copy.
template <int N, typename Pixel, typename Colour>
void scale_run_by(const unsigned char* from, Pixel* to, int count, Colour colour)
{
    for (int x = 0; x < count; ++x, to += N) {
        const Pixel v = colour(from[x]);
        for (int k = 0; k < N; ++k) {
            to[k] = v;
        }
    }
}

template <typename Pixel, typename Colour>
void scale_run(const unsigned char* from, Pixel* to, int count, int n, Colour colour)
{
    switch (n) {
        case 1:
            scale_run_by<1>(from, to, count, colour);
            break;
        case 2:
            scale_run_by<2>(from, to, count, colour);
            break;
        case 3:
            scale_run_by<3>(from, to, count, colour);
            break;
        case 4:
            scale_run_by<4>(from, to, count, colour);
            break;
        default:
            for (int x = 0; x < count; ++x) {
                const Pixel v = colour(from[x]);
                for (int k = 0; k < n; ++k) {
                    *to++ = v;
                }
            }
    }
}

// A span of the shown frame into the window at the placement.
void copy_span(const Span& s)
{
    const int n = placement.scale;
    const int w = s.x1 - s.x0;
    if (scaled == nullptr) {
        blit(shown, screen, s.x0, s.y0, placement.x + s.x0, placement.y + s.y0, w, s.y1 - s.y0);
        return;
    }
    const bool deep = bitmap_color_depth(scaled) == DEEP_WINDOW_DEPTH;
    const std::size_t pixel_bytes = deep ? sizeof(std::uint32_t) : 1;
    const std::size_t bytes = static_cast<std::size_t>(w * n) * pixel_bytes;
    const std::size_t offset = static_cast<std::size_t>(s.x0 * n) * pixel_bytes;
    for (int y = s.y0; y < s.y1; ++y) {
        const unsigned char* from = shown->line[y] + s.x0;
        unsigned char* to = scaled->line[y * n] + offset;
        if (deep) {
            scale_run(from, reinterpret_cast<std::uint32_t*>(to), w, n,
                      [](unsigned char i) { return window_colour[i]; });
        } else {
            scale_run(from, to, w, n, [](unsigned char i) { return i; });
        }
        for (int k = 1; k < n; ++k) {
            std::memcpy(scaled->line[y * n + k] + offset, to, bytes);
        }
    }
    blit(scaled, screen, s.x0 * n, s.y0 * n, placement.x + s.x0 * n, placement.y + s.y0 * n, w * n,
         (s.y1 - s.y0) * n);
}

void count_copy(const Span& s)
{
    const auto rows = static_cast<std::uint64_t>(s.y1 - s.y0);
    present_counts.rows_copied += rows;
    present_counts.pixels_copied += rows * static_cast<std::uint64_t>(s.x1 - s.x0);
}

void copy_and_count(const Span& s)
{
    copy_span(s);
    count_copy(s);
}

void copy_whole()
{
    // Bars around the frame, when it does not fill the window.
    if (placement.x > 0 || placement.y > 0 || SCREEN_WIDTH * placement.scale < screen->w ||
        SCREEN_HEIGHT * placement.scale < screen->h) {
        clear_bitmap(screen);
    }
    copy_and_count({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    whole_due = false;
}

// The columns [first, last] where two rows of the frame differ; false when
// they are the same, which most rows are: the library's memcmp answers that
// fastest, and only a changed row is looked at a machine word at a time.
using Word = std::uint64_t;
constexpr int WORD_PIXELS = sizeof(Word);
static_assert(SCREEN_WIDTH % WORD_PIXELS == 0, "rows are compared in whole words");

bool row_difference(const unsigned char* a, const unsigned char* b, int& first, int& last)
{
    if (std::memcmp(a, b, SCREEN_WIDTH) == 0) {
        return false;
    }
    auto word = [](const unsigned char* p, int x) {
        Word v;
        std::memcpy(&v, p + x, sizeof v);
        return v;
    };
    int x = 0;
    while (word(a, x) == word(b, x)) {
        x += WORD_PIXELS;
    }
    first = x;
    int end = SCREEN_WIDTH - WORD_PIXELS;
    while (word(a, end) == word(b, end)) {
        end -= WORD_PIXELS;
    }
    last = end + WORD_PIXELS - 1;
    return true;
}

// What one more copy to the window costs, in pixels copied: a request to the
// X server and its handling. bench/run.sh measured no difference beyond its
// noise between 0 (a copy per changed row) and 4096, where the pixels copied
// went from 9 % to 23 % of the frame on its busy world; a row and a bit more
// keeps the copies few without widening them much.
constexpr int SPAN_COST_IN_PIXELS = 1024;

// The new frame into the shown one, and what changed into the window: each
// run of changed rows as one span over the columns its changes cover, split
// where a row's change lies so far outside the span that copying it apart,
// at the cost of one more copy, moves fewer pixels.
void copy_changes()
{
    constexpr std::size_t ROW_BYTES = SCREEN_WIDTH;  // 8-bit frames
    bool open = false;
    Span span{};
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        int first = 0, last = 0;
        if (!row_difference(vscreen->line[y], shown->line[y], first, last)) {
            if (open) {
                copy_and_count(span);
                open = false;
            }
            continue;
        }
        std::memcpy(shown->line[y], vscreen->line[y], ROW_BYTES);
        const int x0 = first;
        const int x1 = last + 1;
        if (open) {
            const int h = span.y1 - span.y0;
            const int joined = (std::max(span.x1, x1) - std::min(span.x0, x0)) * (h + 1);
            const int apart = (span.x1 - span.x0) * h + (x1 - x0) + SPAN_COST_IN_PIXELS;
            if (joined <= apart) {
                span = {std::min(span.x0, x0), span.y0, std::max(span.x1, x1), y + 1};
                continue;
            }
            copy_and_count(span);
        }
        span = {x0, y, x1, y + 1};
        open = true;
    }
    if (open) {
        copy_and_count(span);
    }
}

}  // namespace

PresentCounts present_counts;

void set_frame_placement(const FramePlacement& where)
{
    placement = where;
    whole_due = true;
}

const FramePlacement& frame_placement()
{
    return placement;
}

void window_needs_whole_frame()
{
    whole_due = true;
}

BITMAP* visible_frame()
{
    return ready() ? shown : screen;
}

void present_visible_frame()
{
    if (visible_frame() == screen) {
        return;  // drawn on the window itself
    }
    acquire_bitmap(screen);
    copy_whole();
    release_bitmap(screen);
    send_to_window();
}

void present_frame()
{
    // Copy right after the retrace so that each frame is shown whole. A loop
    // with more ticks due is behind and copies at once: the retrace comes no
    // oftener than the ticks (the X11 driver emulates it on the timer thread),
    // so waiting for it would keep the loop behind for the rest of the game.
    if (game_spd_counter <= 1) {
        wait_for_retrace();
    }
    ++present_counts.frames;
    acquire_bitmap(screen);
    if (!ready()) {
        blit(vscreen, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        count_copy({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    } else if (whole_due) {
        blit(vscreen, shown, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        copy_whole();
    } else {
        copy_changes();
    }
    release_bitmap(screen);
    send_to_window();
}

void release_present_cache()
{
    destroy(shown);
    destroy(scaled);
    colours_made = false;
    whole_due = true;
}

}  // namespace rerador
