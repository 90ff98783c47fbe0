// Presenting the composed frame: the window shows the 800x600 frame at its
// placement, each frame pixel an NxN block at a whole scale N and through the
// sharp scaler between whole scales, and only what changed since the last
// frame shown is copied: for each run of changed rows, the window pixels that
// show the columns from its first change to its last.
#include <allegro.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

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
// The shown frame's pixels as the window takes them: scaled to the
// placement's size, and in the window's colours when the window is deeper
// than the frame. None when the frame goes to the window as it is (8-bit at
// 1x), or when there is no room for it (the frame then goes unscaled, in the
// library's conversion).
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

// The sharp scaler, for one axis of the frame (its columns or its rows) shown
// over a number of window pixels between two whole scales. It is the frame
// enlarged to the next whole scale N by repeating each pixel N times, then
// brought down to the window's size by mixing, for each window pixel, the
// two enlarged pixels nearest its centre in the shares of their distances.
// Both are copies of one frame pixel except across an edge between two, so
// a window pixel shows one frame pixel's colour unless its centre lies
// within half an enlarged pixel of an edge: at most one mixed pixel per edge
// (the window has fewer pixels than the enlarged frame), every edge as sharp
// as the window allows, and every frame pixel as wide as the others. Plain
// nearest-neighbour would give frame pixels one or two window pixels at
// random; a smooth filter over the whole frame would blur them all.
struct Axis {
    std::vector<int> from;  // per window pixel: the frame pixel it shows
    // per window pixel: the share of the next frame pixel mixed in, in
    // 256ths; 0 for most
    std::vector<unsigned> towards;
    // per frame pixel x, and one past the last: the first window pixel that
    // reads x or a later one, and the first that reads nothing before x
    std::vector<int> first_reading;
    std::vector<int> first_from;
};
constexpr unsigned WHOLE_SHARE = 256;

Axis map_axis(int frame, int window)
{
    const std::int64_t n = (window + frame - 1) / frame;  // the next whole scale
    Axis a;
    a.from.resize(static_cast<std::size_t>(window));
    a.towards.resize(static_cast<std::size_t>(window));
    for (int i = 0; i < window; ++i) {
        // The window pixel's centre in the enlarged frame, measured from the
        // first enlarged pixel's centre: `ahead` over `unit` enlarged pixels.
        const std::int64_t unit = 2 * static_cast<std::int64_t>(window);
        const std::int64_t ahead = (2 * i + 1) * n * frame - window;
        const std::int64_t k = ahead / unit;  // the enlarged pixel at or before it
        int x = static_cast<int>(k / n);
        unsigned share = 0;
        // Mixed only where the next enlarged pixel is the next frame pixel's.
        if ((k + 1) % n == 0 && x + 1 < frame) {
            share = static_cast<unsigned>(((ahead % unit) * 2 * WHOLE_SHARE + unit) / (2 * unit));
            if (share == WHOLE_SHARE) {
                ++x;
                share = 0;
            }
        }
        a.from[static_cast<std::size_t>(i)] = x;
        a.towards[static_cast<std::size_t>(i)] = share;
    }
    a.first_reading.resize(static_cast<std::size_t>(frame) + 1);
    a.first_from.resize(static_cast<std::size_t>(frame) + 1);
    int reading = 0, from = 0;
    for (int x = 0; x <= frame; ++x) {
        auto last_read = [&a](int i) {
            return a.from[static_cast<std::size_t>(i)] +
                   (a.towards[static_cast<std::size_t>(i)] != 0);
        };
        while (reading < window && last_read(reading) < x) {
            ++reading;
        }
        while (from < window && a.from[static_cast<std::size_t>(from)] < x) {
            ++from;
        }
        a.first_reading[static_cast<std::size_t>(x)] = reading;
        a.first_from[static_cast<std::size_t>(x)] = from;
    }
    return a;
}

// The placement's axes, between whole scales.
Axis across, down;
// Room for two frame rows scaled across (RowsAcross).
std::vector<std::uint32_t> rows_across[2];

// Each byte of two window pixels mixed, rounded: Q's share in 256ths. The
// result lies between the two in every colour.
std::uint32_t mix_colours(std::uint32_t p, std::uint32_t q, unsigned share)
{
    constexpr std::uint32_t EVEN_BYTES = 0x00FF00FF;
    constexpr std::uint32_t HALF = 0x00800080;  // half of 256 in each even byte's 16 bits
    const std::uint32_t keep = WHOLE_SHARE - share;
    const std::uint32_t even =
        (((p & EVEN_BYTES) * keep + (q & EVEN_BYTES) * share + HALF) >> 8) & EVEN_BYTES;
    const std::uint32_t odd =
        (((p >> 8) & EVEN_BYTES) * keep + ((q >> 8) & EVEN_BYTES) * share + HALF) & ~EVEN_BYTES;
    return even | odd;
}

// Palette indices cannot be mixed: an 8-bit window shows the nearer of the two.
std::uint32_t nearer_index(std::uint32_t p, std::uint32_t q, unsigned share)
{
    return share < WHOLE_SHARE / 2 ? p : q;
}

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
    const bool as_it_is = placement.w == SCREEN_WIDTH && placement.h == SCREEN_HEIGHT;
    const bool wanted = depth == DEEP_WINDOW_DEPTH || (depth == COLOUR_DEPTH && !as_it_is);
    if (!wanted) {
        destroy(scaled);
    } else if (scaled == nullptr || scaled->w != placement.w || scaled->h != placement.h ||
               bitmap_color_depth(scaled) != depth) {
        destroy(scaled);
        scaled = create_bitmap_ex(depth, placement.w, placement.h);
        whole_due = true;
    }
    if (scaled != nullptr && depth == DEEP_WINDOW_DEPTH) {
        refresh_colours();
    }
    if (scaled != nullptr && whole_scale(placement) == 0 &&
        (across.from.size() != static_cast<std::size_t>(placement.w) ||
         down.from.size() != static_cast<std::size_t>(placement.h))) {
        across = map_axis(SCREEN_WIDTH, placement.w);
        down = map_axis(SCREEN_HEIGHT, placement.h);
        for (std::vector<std::uint32_t>& row : rows_across) {
            row.assign(static_cast<std::size_t>(placement.w), 0);
        }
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

// A span of the shown frame at the whole scale N into `scaled`.
void scale_span_whole(const Span& s, int n)
{
    const int w = s.x1 - s.x0;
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
}

// Window pixels [x0, x1) x [y0, y1) of the frame's part of the window.
struct Area {
    int x0, y0, x1, y1;
};

// Frame rows scaled across, in the window's colours (or indices), for the
// window rows that show them: the last two asked for, as a span's window
// rows ask for frame rows in order.
class RowsAcross {
public:
    RowsAcross(int x0, int x1) : x0_(x0), x1_(x1) {}
    template <typename Colour, typename Mix>
    const std::uint32_t* row(int y, Colour colour, Mix mix)
    {
        for (int k = 0; k < 2; ++k) {
            if (of_[k] == y) {
                return rows_across[k].data();
            }
        }
        const int k = of_[0] < of_[1] ? 0 : 1;  // the older: rows come in order
        of_[k] = y;
        const unsigned char* from = shown->line[y];
        std::uint32_t* to = rows_across[k].data();
        for (int i = x0_; i < x1_; ++i) {
            const int x = across.from[static_cast<std::size_t>(i)];
            const unsigned share = across.towards[static_cast<std::size_t>(i)];
            to[i] = share == 0 ? colour(from[x]) : mix(colour(from[x]), colour(from[x + 1]), share);
        }
        return to;
    }

private:
    int x0_, x1_;
    int of_[2] = {-1, -1};  // the frame row in each of rows_across
};

// Two rows of window pixels mixed as mix_colours mixes two pixels, LOWER's
// share the same along the rows: sixteen bytes at a time, in the
// processor's vector unit (the compiler's vector types), most of the
// scaler's work being these rows.
void mix_rows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* to, int count,
              unsigned share)
{
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Wide = std::uint16_t __attribute__((vector_size(32)));
    constexpr int PIXELS = sizeof(Bytes) / sizeof(std::uint32_t);
    const auto keep = static_cast<std::uint16_t>(WHOLE_SHARE - share);
    const auto give = static_cast<std::uint16_t>(share);
    constexpr std::uint16_t HALF = WHOLE_SHARE / 2;
    int i = 0;
    for (; i + PIXELS <= count; i += PIXELS) {
        Bytes u, l;
        std::memcpy(&u, upper + i, sizeof u);
        std::memcpy(&l, lower + i, sizeof l);
        const Wide mixed = (__builtin_convertvector(u, Wide) * keep +
                            __builtin_convertvector(l, Wide) * give + HALF) >>
                           8;
        const Bytes out = __builtin_convertvector(mixed, Bytes);
        std::memcpy(to + i, &out, sizeof out);
    }
    for (; i < count; ++i) {
        to[i] = mix_colours(upper[i], lower[i], share);
    }
}

// The window pixels of AREA, from the shown frame through the sharp scaler.
template <typename Pixel, typename Colour, typename Mix>
void scale_area_sharp(const Area& a, Colour colour, Mix mix)
{
    constexpr bool DEEP = sizeof(Pixel) == sizeof(std::uint32_t);
    const auto width = static_cast<std::size_t>(a.x1 - a.x0);
    RowsAcross rows(a.x0, a.x1);
    for (int j = a.y0; j < a.y1; ++j) {
        const int y = down.from[static_cast<std::size_t>(j)];
        const unsigned share = down.towards[static_cast<std::size_t>(j)];
        Pixel* to = reinterpret_cast<Pixel*>(scaled->line[j]) + a.x0;
        if (DEEP && share != 0) {
            const std::uint32_t* upper = rows.row(y, colour, mix) + a.x0;
            const std::uint32_t* lower = rows.row(y + 1, colour, mix) + a.x0;
            mix_rows(upper, lower, reinterpret_cast<std::uint32_t*>(to), a.x1 - a.x0, share);
            continue;
        }
        // One row as it is: the upper, or in an 8-bit window the nearer.
        const int shown_y = DEEP || share < WHOLE_SHARE / 2 ? y : y + 1;
        const std::uint32_t* from = rows.row(shown_y, colour, mix) + a.x0;
        if constexpr (DEEP) {
            std::memcpy(to, from, width * sizeof(Pixel));
        } else {
            std::copy(from, from + width, to);
        }
    }
}

// A span of the shown frame into the window at the placement.
void copy_span(const Span& s)
{
    if (scaled == nullptr) {
        blit(shown, screen, s.x0, s.y0, placement.x + s.x0, placement.y + s.y0, s.x1 - s.x0,
             s.y1 - s.y0);
        return;
    }
    Area a{};
    if (const int n = whole_scale(placement); n > 0) {
        scale_span_whole(s, n);
        a = {s.x0 * n, s.y0 * n, s.x1 * n, s.y1 * n};
    } else {
        // The window pixels that read any frame pixel of the span.
        a = {across.first_reading[static_cast<std::size_t>(s.x0)],
             down.first_reading[static_cast<std::size_t>(s.y0)],
             across.first_from[static_cast<std::size_t>(s.x1)],
             down.first_from[static_cast<std::size_t>(s.y1)]};
        if (bitmap_color_depth(scaled) == DEEP_WINDOW_DEPTH) {
            scale_area_sharp<std::uint32_t>(
                a, [](unsigned char i) { return window_colour[i]; }, mix_colours);
        } else {
            scale_area_sharp<unsigned char>(
                a, [](unsigned char i) { return std::uint32_t{i}; }, nearer_index);
        }
    }
    blit(scaled, screen, a.x0, a.y0, placement.x + a.x0, placement.y + a.y0, a.x1 - a.x0,
         a.y1 - a.y0);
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
    if (placement.x > 0 || placement.y > 0 || placement.w < screen->w || placement.h < screen->h) {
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
