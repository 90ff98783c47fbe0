// The view: composing and presenting a frame, the play field, the side
// panels, and the screens that interrupt or end play. It reads the world and
// never writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "input/bindings.h"
#include "world/modal_screens.h"
#include "world/tuning.h"

struct BITMAP;

namespace rerador {

// One frame: compose_frame into the back buffer, then present_frame.
int display_all();
void compose_frame();
void present_frame();
// Frees the copy of the field's background the frames are composed from,
// and the present step's copies; whoever frees the world's pictures frees
// them too.
void release_frame_cache();

// Where the window shows the frame: at a size of W x H window pixels, its
// top-left corner at (x, y) in the window (black bars around it when the
// window is larger). At a whole scale N (W = 800 N, H = 600 N) each frame
// pixel is an NxN block; between whole scales the frame goes through the
// sharp scaler (present.cpp), which keeps each frame pixel's edges crisp.
struct FramePlacement {
    int w = SCREEN_WIDTH;  // px, at least the frame's own size
    int h = SCREEN_HEIGHT;
    int x = 0;  // px in the window
    int y = 0;
};
// The frame at the whole scale N, its corner at (x, y).
constexpr FramePlacement at_scale(int n, int x = 0, int y = 0)
{
    return {SCREEN_WIDTH * n, SCREEN_HEIGHT * n, x, y};
}
// N when WHERE shows the frame at the whole scale N, else 0.
constexpr int whole_scale(const FramePlacement& where)
{
    const int n = where.w / SCREEN_WIDTH;
    return where.w == SCREEN_WIDTH * n && where.h == SCREEN_HEIGHT * n ? n : 0;
}
// The depth, in bits per pixel, of a window as deep as today's desktops
// (24-bit colour): the shell opens a scaling window at it when it can, and
// the present step then puts in the palette's colours itself.
constexpr int DEEP_WINDOW_DEPTH = 32;
// For the next presents; the next one copies the whole frame.
void set_frame_placement(const FramePlacement& where);
const FramePlacement& frame_placement();
// The window lost its picture, or was given another: the next present
// copies the whole frame.
void window_needs_whole_frame();
// present_frame copies only the rows that differ from the frame shown;
// these count what it did, for the benchmark.
struct PresentCounts {
    std::uint64_t frames = 0;
    std::uint64_t rows_copied = 0;
    std::uint64_t pixels_copied = 0;  // frame pixels, before the scale
};
extern PresentCounts present_counts;
// The 800x600 frame as the window shows it: the box and end screens draw on
// it, then present_visible_frame puts it in the window, scaled.
BITMAP* visible_frame();
void present_visible_frame();
void release_present_cache();

int display_gamescreen();
int display_wave();
int display_troll();
int display_troll_feed();
int display_statistics();

// Box screens drawn over the last frame, play resuming in the same tick:
// pause, cannon_splash and victory_screen (modal_screens.h).

// End screens, shown once the clocks are stopped.
int leave_screen();
int defeat_screen();

// A line the end screens add below their own, or nullptr for none: a replay
// says there that it was one.
extern const char* end_screen_note;
// What the end screens show below their summary: the best score so far and,
// when this game entered the best games, its place. Set by the shell before
// the screen; nothing is shown while `known` is false.
struct BestShown {
    bool known = false;
    std::int32_t best_score = 0;
    std::size_t place = 0;  // [1, 10], or 0: not in the table
};
extern BestShown best_shown;

// How long a box screen that no one answers stays up to be read: a replay's
// recorded answer, or the bot's key in its demo, comes after it.
constexpr int BOX_READING_MS = 2000;

// Waits MS milliseconds in short rests, ending early when the window is
// closed or, if given, STOP says so; STOP is asked once per rest.
void rest_for(int ms, bool (*stop)() = nullptr);

// The frame every box screen shares: with the clocks stopped, clear the key
// buffer, draw the box on the visible screen and its texts, wait until one
// of the keys is held, then restart the clocks; the keys held when play
// resumes become the tick's (tick_input, through the resumed_input seam).
void show_box(void (*draw_texts)(), std::initializer_list<int> keys);

// The unlock screen's line on the cannon's keys, as B has them: the game's
// own sentence with the default keys, the player's keys otherwise, broken
// into as many lines (at most three) as the box needs.
std::vector<std::string> unlock_key_lines(const Bindings& b);

}  // namespace rerador
