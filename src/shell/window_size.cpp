/*
 * Works out sizes and places in whole-number arithmetic from the arguments alone, keeping no state
 * between calls. A Monitor such as monitor_at returns is what the other functions measure against.
 * One scale search climbs from the smallest scale and the other comes down from the scale asked;
 * fullscreen starts from a whole scale and may then stretch past it.
 */
#include "window_size.h"

#include <algorithm>

#include "world/tuning.h"

namespace rerador {

Monitor monitor_at(const std::vector<Monitor>& monitors, int x, int y, int desktop_w, int desktop_h)
{
    for (const Monitor& m : monitors) {
        // Right and bottom edges are exclusive: with x = 0 and w = 100, the point x = 100 belongs
        // to the neighbour.
        if (x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h) {
            return m;
        }
    }
    return monitors.empty() ? Monitor{0, 0, desktop_w, desktop_h} : monitors.front();
}

int windowed_scale(const Monitor& monitor)
{
    int n = MIN_SCALE;
    while (n < MAX_SCALE && SCREEN_WIDTH * (n + 1) + DESKTOP_ROOM_W <= monitor.w &&
           SCREEN_HEIGHT * (n + 1) + DESKTOP_ROOM_H <= monitor.h) {
        ++n;
    }
    return n;
}

int fitting_scale(int asked, const Monitor& monitor)
{
    int n = asked;
    while (n > MIN_SCALE && (SCREEN_WIDTH * n > monitor.w || SCREEN_HEIGHT * n > monitor.h)) {
        --n;
    }
    return n;
}

FramePlacement fullscreen_placement(const Monitor& monitor, Fill fill)
{
    // On a monitor smaller than the frame the division gives 0, which max lifts to MIN_SCALE.
    FramePlacement p = at_scale(
        std::max(MIN_SCALE, std::min(monitor.w / SCREEN_WIDTH, monitor.h / SCREEN_HEIGHT)));
    if (fill == Fill::sharp && monitor.w >= SCREEN_WIDTH && monitor.h >= SCREEN_HEIGHT) {
        // The side that runs out first sets the size; the other follows the
        // frame's shape, rounded down.
        if (static_cast<long>(monitor.w) * SCREEN_HEIGHT >=
            static_cast<long>(monitor.h) * SCREEN_WIDTH) {
            p.h = monitor.h;
            p.w = monitor.h * SCREEN_WIDTH / SCREEN_HEIGHT;
        } else {
            p.w = monitor.w;
            p.h = monitor.w * SCREEN_HEIGHT / SCREEN_WIDTH;
        }
    }
    // An oversized frame starts at 0, not at a negative offset.
    p.x = std::max(0, (monitor.w - p.w) / 2);
    p.y = std::max(0, (monitor.h - p.h) / 2);
    return p;
}

}  // namespace rerador
