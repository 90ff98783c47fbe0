// The status panel under the field: the body bars, the score, the
// Reradortor's reload, and the bucket and speed gauges.
#include <allegro.h>

#include "display.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// Status panel.
constexpr int ENERGY_PER_PX = 10;
constexpr int AIR_PER_PX = 3;
constexpr int STOMACH_PX_PER_BITE = 2;
constexpr int COOLDOWN_PER_PX = 3;
constexpr double BUCKET_GAUGE_PX = 100.0;            // height of a full bucket gauge
constexpr double SPEED_GAUGE_PX_PER_UNIT = 6.66666;  // full at a speed of 15 px per tick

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
    const Gauge bars[] = {
        {"Energy", 125, 470, 200, 470, 300, 481, COLOUR_RED, 200, 471,
         200 + perso->energy / ENERGY_PER_PX, 480, COLOUR_RED},
        {"Air", 125, 485, 200, 485, 300, 496, COLOUR_DARK_BLUE, 200, 486,
         200 + perso->air / AIR_PER_PX, 495, COLOUR_CYAN},
        {"Stomach", 125, 500, 200, 500, 300, 511, COLOUR_STOMACH_FRAME, 200, 501,
         300 - STOMACH_PX_PER_BITE * perso->stomach_room, 511, COLOUR_POOL_SURFACE},
    };
    for (const Gauge& g : bars) {
        draw_gauge(g);
    }
}

// The load and speed columns rising from the bottom, with their figures.
void draw_load_gauges()
{
    textprintf_centre_ex(vscreen, font, 400, 575, COLOUR_WHITE, TRANSPARENT_TEXT, "%i / %i",
                         static_cast<int>(bucket->content), static_cast<int>(bucket->capacity));
    textprintf_centre_ex(vscreen, font, 560, 575, COLOUR_WHITE, TRANSPARENT_TEXT, "%04f",
                         static_cast<double>(perso->speed));
    const double load = static_cast<double>(bucket->content) / bucket->capacity;
    draw_gauge({"Bucket", 330, 460, 360, 470, 440, 570, COLOUR_GREEN, 361, 570, 439,
                static_cast<int>(570 - load * BUCKET_GAUGE_PX), COLOUR_BUCKET_FILL});
    draw_gauge({"Speed", 490, 460, 520, 470, 600, 570, COLOUR_GREEN, 521, 570, 599,
                static_cast<int>(570 - perso->speed * SPEED_GAUGE_PX_PER_UNIT), COLOUR_RED});
}

}  // namespace

int display_statistics()
{
    draw_body_bars();
    textprintf_ex(vscreen, font, 25, 480, COLOUR_WHITE, TRANSPARENT_TEXT, "Score %i ",
                  static_cast<int>(score));
    if (use_cannon) {
        draw_gauge({"Reradortor", 15, 515, 100, 515, 200, 526, COLOUR_RED, 100, 516,
                    200 - cannon->cooldown / COOLDOWN_PER_PX, 525, COLOUR_GREEN});
    }
    draw_load_gauges();
    return 0;
}

}  // namespace rerador
