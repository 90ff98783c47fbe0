// Presenting the composed frame: the window shows the 800x600 frame at an
// integer scale, each frame pixel an NxN block, and only the rows that
// changed since the last frame shown are copied.
#include <allegro.h>

#include <cstring>

#include "clocks.h"
#include "display.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// The frame as the window shows it now. The box and end screens draw on it,
// and each new frame is compared with it row by row.
BITMAP* shown = nullptr;
// The shown frame's rows at the scale, copied to the window band by band
// (only when the scale is above 1).
BITMAP* scaled = nullptr;
FramePlacement placement;
// The window's content is not the shown frame (a new window, a new scale, a
// screen drawn on the shown frame): the next present copies it all.
bool whole_due = true;

std::size_t bytes_per_pixel(BITMAP* b)
{
    return static_cast<std::size_t>(bitmap_color_depth(b) + 7) / 8;
}

void destroy(BITMAP*& b)
{
    if (b != nullptr) {
        destroy_bitmap(b);
        b = nullptr;
    }
}

// False when there is no room for the shown frame: the frame then goes to
// the window as it is. Without room for the scaled rows it goes unscaled.
bool ready(int depth)
{
    if (shown == nullptr || bitmap_color_depth(shown) != depth) {
        destroy(shown);
        shown = create_bitmap_ex(depth, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (shown == nullptr) {
            return false;
        }
        clear_bitmap(shown);
        whole_due = true;
    }
    const int n = placement.scale;
    if (n > 1 && (scaled == nullptr || scaled->w != SCREEN_WIDTH * n ||
                  bitmap_color_depth(scaled) != depth)) {
        destroy(scaled);
        scaled = create_bitmap_ex(depth, SCREEN_WIDTH * n, SCREEN_HEIGHT * n);  // may fail: 1x then
        whole_due = true;
    }
    return true;
}

// One frame row, each pixel N times: the game's 8-bit frames one byte at a
// time with N fixed, so that the compiler unrolls the inner copy.
template <int N>
void scale_row_8_by(const unsigned char* from, unsigned char* to)
{
    for (int x = 0; x < SCREEN_WIDTH; ++x, to += N) {
        const unsigned char v = from[x];
        for (int k = 0; k < N; ++k) {
            to[k] = v;
        }
    }
}

void scale_row_8(const unsigned char* from, unsigned char* to, int n)
{
    switch (n) {
        case 2:
            scale_row_8_by<2>(from, to);
            break;
        case 3:
            scale_row_8_by<3>(from, to);
            break;
        case 4:
            scale_row_8_by<4>(from, to);
            break;
        default:
            for (int x = 0; x < SCREEN_WIDTH; ++x, to += n) {
                std::memset(to, from[x], static_cast<std::size_t>(n));
            }
    }
}

// Any other depth, a pixel of BPP bytes at a time.
void scale_row(const unsigned char* from, unsigned char* to, int n, std::size_t bpp)
{
    for (int x = 0; x < SCREEN_WIDTH; ++x, from += bpp) {
        for (int k = 0; k < n; ++k, to += bpp) {
            std::memcpy(to, from, bpp);
        }
    }
}

// Rows [y0, y1) of the shown frame into the window at the placement.
void copy_rows(int y0, int y1)
{
    const int n = placement.scale;
    if (n <= 1 || scaled == nullptr) {
        blit(shown, screen, 0, y0, placement.x, placement.y + y0, SCREEN_WIDTH, y1 - y0);
        return;
    }
    const std::size_t bpp = bytes_per_pixel(shown);
    const std::size_t scaled_row = static_cast<std::size_t>(scaled->w) * bpp;
    for (int y = y0; y < y1; ++y) {
        if (bpp == 1) {
            scale_row_8(shown->line[y], scaled->line[y * n], n);
        } else {
            scale_row(shown->line[y], scaled->line[y * n], n, bpp);
        }
        for (int k = 1; k < n; ++k) {
            std::memcpy(scaled->line[y * n + k], scaled->line[y * n], scaled_row);
        }
    }
    blit(scaled, screen, 0, y0 * n, placement.x, placement.y + y0 * n, scaled->w, (y1 - y0) * n);
}

void copy_whole()
{
    // Bars around the frame, when it does not fill the window.
    if (placement.x > 0 || placement.y > 0 || SCREEN_WIDTH * placement.scale < screen->w ||
        SCREEN_HEIGHT * placement.scale < screen->h) {
        clear_bitmap(screen);
    }
    copy_rows(0, SCREEN_HEIGHT);
    present_counts.rows_copied += SCREEN_HEIGHT;
    whole_due = false;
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
    return ready(bitmap_color_depth(screen)) ? shown : screen;
}

void present_visible_frame()
{
    if (visible_frame() == screen) {
        return;  // drawn on the window itself
    }
    acquire_bitmap(screen);
    copy_whole();
    release_bitmap(screen);
}

void present_frame()
{
    // Copy right after the retrace so that each frame is shown whole. A loop
    // with more ticks due is behind and copies at once: the retrace comes no
    // oftener than the ticks (the X11 driver emulates it on the timer thread),
    // so waiting for it would keep the loop behind for the rest of the game.
    if (game_spd_counter <= 1) {
        vsync();
    }
    ++present_counts.frames;
    acquire_bitmap(screen);
    if (!ready(bitmap_color_depth(vscreen))) {
        blit(vscreen, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        present_counts.rows_copied += SCREEN_HEIGHT;
    } else if (whole_due) {
        blit(vscreen, shown, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        copy_whole();
    } else {
        // Runs of rows that differ from the frame shown, each copied as one band.
        const std::size_t row_bytes = SCREEN_WIDTH * bytes_per_pixel(vscreen);
        int y = 0;
        while (y < SCREEN_HEIGHT) {
            if (std::memcmp(vscreen->line[y], shown->line[y], row_bytes) == 0) {
                ++y;
                continue;
            }
            const int first = y;
            do {
                std::memcpy(shown->line[y], vscreen->line[y], row_bytes);
                ++y;
            } while (y < SCREEN_HEIGHT &&
                     std::memcmp(vscreen->line[y], shown->line[y], row_bytes) != 0);
            copy_rows(first, y);
            present_counts.rows_copied += static_cast<std::uint64_t>(y - first);
        }
    }
    release_bitmap(screen);
}

void release_present_cache()
{
    destroy(shown);
    destroy(scaled);
    whole_due = true;
}

}  // namespace rerador
