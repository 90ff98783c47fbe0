// The status panel under the field: the body bars, the score, the
// Reradortor's reload, and the bucket and speed gauges.
#include <allegro.h>

#include "display.h"
#include "layout.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// Status panel; where it is drawn is in layout.h.
constexpr double BUCKET_GAUGE_PX = GAUGE_BOTTOM - GAUGE_TOP;  // height of a full bucket gauge
constexpr double SPEED_GAUGE_PX_PER_UNIT = 6.66666;           // full at a speed of 15 px per tick

// A labelled gauge: the label, an outline, then a fill that may cover the
// outline's edges.
struct Gauge {
    const char* label;
    int label_x, label_y;
    int left, top, right, bottom;  // outline, both corners inclusive
    int frame_colour;
    int fill_x1, fill_y1, fill_x2, fill_y2;  // corners in either order
    int fill_colour;
};

void draw_gauge(const Gauge& g)
{
    textout_ex(vscreen, font, g.label, g.label_x, g.label_y, COLOUR_WHITE, TRANSPARENT_TEXT);
    rect(vscreen, g.left, g.top, g.right, g.bottom, g.frame_colour);
    rectfill(vscreen, g.fill_x1, g.fill_y1, g.fill_x2, g.fill_y2, g.fill_colour);
}

// The energy, air and stomach bars, left of the score.
void draw_body_bars()
{
    constexpr int L = BODY_BAR_LEFT;
    constexpr int R = BODY_BAR_LEFT + BAR_W;
    constexpr int X = BODY_BAR_LABEL_X;
    constexpr int E = ENERGY_BAR_TOP;
    constexpr int A = AIR_BAR_TOP;
    constexpr int S = STOMACH_BAR_TOP;
    // Energy and air fill from the left inside the outline; the stomach's
    // fill, from the right, covers the outline's bottom row.
    const Gauge bars[] = {
        {"Energy", X, E, L, E, R, E + BAR_H, COLOUR_RED, L, E + 1, L + energy_bar_w(perso->energy),
         E + BAR_H - 1, COLOUR_RED},
        {"Air", X, A, L, A, R, A + BAR_H, COLOUR_DARK_BLUE, L, A + 1, L + air_bar_w(perso->air),
         A + BAR_H - 1, COLOUR_CYAN},
        {"Stomach", X, S, L, S, R, S + BAR_H, COLOUR_STOMACH_FRAME, L, S + 1,
         R - STOMACH_PX_PER_BITE * perso->stomach_room, S + BAR_H, COLOUR_POOL_SURFACE},
    };
    for (const Gauge& g : bars) {
        draw_gauge(g);
    }
}

// The load and speed columns rising from the bottom, with their figures.
void draw_load_gauges()
{
    constexpr int BUCKET_CENTRE = (BUCKET_GAUGE_LEFT + BUCKET_GAUGE_RIGHT) / 2;
    constexpr int SPEED_CENTRE = (SPEED_GAUGE_LEFT + SPEED_GAUGE_RIGHT) / 2;
    textprintf_centre_ex(vscreen, font, BUCKET_CENTRE, GAUGE_FIGURE_Y, COLOUR_WHITE,
                         TRANSPARENT_TEXT, "%i / %i", static_cast<int>(bucket->content),
                         static_cast<int>(bucket->capacity));
    textprintf_centre_ex(vscreen, font, SPEED_CENTRE, GAUGE_FIGURE_Y, COLOUR_WHITE,
                         TRANSPARENT_TEXT, "%04f", static_cast<double>(perso->speed));
    const double load = static_cast<double>(bucket->content) / bucket->capacity;
    // The fill stands inside the outline's sides and covers its bottom row.
    draw_gauge({"Bucket", BUCKET_LABEL_X, GAUGE_LABEL_Y, BUCKET_GAUGE_LEFT, GAUGE_TOP,
                BUCKET_GAUGE_RIGHT, GAUGE_BOTTOM, COLOUR_GREEN, BUCKET_GAUGE_LEFT + 1, GAUGE_BOTTOM,
                BUCKET_GAUGE_RIGHT - 1, static_cast<int>(GAUGE_BOTTOM - load * BUCKET_GAUGE_PX),
                COLOUR_BUCKET_FILL});
    draw_gauge(
        {"Speed", SPEED_LABEL_X, GAUGE_LABEL_Y, SPEED_GAUGE_LEFT, GAUGE_TOP, SPEED_GAUGE_RIGHT,
         GAUGE_BOTTOM, COLOUR_GREEN, SPEED_GAUGE_LEFT + 1, GAUGE_BOTTOM, SPEED_GAUGE_RIGHT - 1,
         static_cast<int>(GAUGE_BOTTOM - perso->speed * SPEED_GAUGE_PX_PER_UNIT), COLOUR_RED});
}

}  // namespace

int display_statistics()
{
    draw_body_bars();
    textprintf_ex(vscreen, font, SCORE_X, SCORE_Y, COLOUR_WHITE, TRANSPARENT_TEXT, "Score %i ",
                  static_cast<int>(score));
    if (use_cannon) {
        constexpr int L = CANNON_BAR_LEFT;
        constexpr int R = CANNON_BAR_LEFT + BAR_W;
        constexpr int T = CANNON_BAR_TOP;
        draw_gauge({"Reradortor", CANNON_BAR_LABEL_X, T, L, T, R, T + BAR_H, COLOUR_RED, L, T + 1,
                    L + reload_bar_w(cannon->cooldown), T + BAR_H - 1, COLOUR_GREEN});
    }
    draw_load_gauges();
    return 0;
}

}  // namespace rerador
