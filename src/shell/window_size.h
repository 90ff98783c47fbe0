// How large the window shows the frame: the scale chosen for the monitor the
// window opens on, and the frame's size and place on a whole monitor in
// fullscreen.
// Plain arithmetic, so that it is tested without a display.
#pragma once

#include <vector>

#include "view/display.h"

namespace rerador {

// A monitor's rectangle on the desktop, in pixels.
struct Monitor {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 4;  // what --scale accepts and the window may be given
// What the desktop keeps for itself around a window: its panels and the
// window's title bar and borders.
constexpr int DESKTOP_ROOM_W = 32;   // px
constexpr int DESKTOP_ROOM_H = 128;  // px

// The monitor holding the point (x, y), else the first; a whole desktop of
// W x H when there is no list.
Monitor monitor_at(const std::vector<Monitor>& monitors, int x, int y, int desktop_w,
                   int desktop_h);
// The largest scale whose window fits MONITOR with room left for the desktop.
int windowed_scale(const Monitor& monitor);
// The scale ASKED (--scale), or when its window is larger than MONITOR, the
// largest whose window is not. The player asked for it: the room for the
// desktop's panels is not kept.
int fitting_scale(int asked, const Monitor& monitor);

// How fullscreen fills a monitor: the frame as large as it fits with its
// shape kept, between whole scales as need be (display.conf's "fill sharp",
// the default), or at the largest whole scale ("fill integer").
enum class Fill { sharp, integer };
// The frame on the whole of MONITOR as FILL says, centred, never below its
// own size: bars on two sides at most when it fills, on all four at a whole
// scale.
FramePlacement fullscreen_placement(const Monitor& monitor, Fill fill);

}  // namespace rerador
