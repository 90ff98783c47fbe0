// The play field and the troll's side: the player, the dumps, the flood, the
// Reradortor with its target and wave, the troll and its tank.
#include <allegro.h>

#include <cmath>

#include "display.h"
#include "layout.h"
#include "world/action.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// Pools: both surfaces wave with this rule, with the pools' own value of pi.
constexpr int SURFACE_AMPLITUDE = 10;         // rows the surface waves each way
constexpr int NEAR_STREAK_DEPTH = 30;         // rows from the surface
constexpr int FAR_STREAK_DEPTH = 150;         // rows from the surface
constexpr int NEAR_STREAK_PERIOD = 400;       // columns
constexpr int NEAR_STREAK_LAST_COLUMN = 149;  // of each period
constexpr int FAR_STREAK_PERIOD = 300;        // columns
constexpr int FAR_STREAK_LAST_COLUMN = 174;   // of each period
constexpr int FAR_STREAK_GAP = 25;        // first columns of each near period without a far streak
constexpr int FLOOD_BUBBLE_MIN_ROW = 10;  // flood bubbles show only below this row
constexpr int TANK_BUBBLE_LAST_ROW = 444;
constexpr int TANK_FRAME_TOP = 5;  // row

// Reradortor and wave, with their own, shorter value of pi.
constexpr int TURN_STEPS = 256;  // pivot_sprite angles: 256ths of a turn
constexpr int DEGREES_PER_TURN = 360;
constexpr int UPRIGHT_AIM = 90;                    // degrees: the cannon picture stands upright
constexpr int WAVE_AMPLITUDE = WAVE_SPRITE_H / 2;  // px
constexpr int WAVE_DEGREES_PER_COLUMN = 10;

struct Disc {
    int radius;  // px
    int colour;
};
// The target's discs, drawn from the outside in.
constexpr Disc TARGET_DISCS[] = {
    {20, COLOUR_STREAK_DARK}, {15, COLOUR_POOL_SURFACE}, {10, COLOUR_STREAK_LIGHT},
    {5, COLOUR_TARGET_RING},  {2, COLOUR_STREAK_DARK},
};

// A picture that failed to load is left out rather than drawn from.
void draw_masked(BITMAP* picture, int x, int y, int w, int h)
{
    if (picture != nullptr) {
        masked_blit(picture, vscreen, 0, 0, x, y, w, h);
    }
}

// Row offset of a pool's surface in column i: a sine of 360 columns that
// moves one column to the left per tick.
int surface_offset(int i)
{
    const double wave = std::sin(i * POOL_PI / DEGREES_PER_HALF_TURN +
                                 cyclecount * POOL_PI / DEGREES_PER_HALF_TURN);
    return static_cast<int>(SURFACE_AMPLITUDE * wave);
}

bool is_near_streak_column(int i)
{
    return i % NEAR_STREAK_PERIOD <= NEAR_STREAK_LAST_COLUMN;
}

bool is_far_streak_column(int i)
{
    return i % FAR_STREAK_PERIOD <= FAR_STREAK_LAST_COLUMN &&
           i % NEAR_STREAK_PERIOD > FAR_STREAK_GAP;
}

// A highlight streak: a dark pixel with a light one beside it, on the
// surface's side in the tank and away from it in the flood.
void draw_streak(int x, int dark_row, int light_row)
{
    putpixel(vscreen, x, dark_row, COLOUR_STREAK_DARK);
    putpixel(vscreen, x, light_row, COLOUR_STREAK_LIGHT);
}

// The flood hangs from the top of the field; its lower surface waves.
// Rows are compared as signed numbers: the level may be 0 or below.
void draw_flood()
{
    const ReradorPool& n = *flooding_rerador;
    const int surface = n.y + n.level;
    const int body_end = surface - SURFACE_AMPLITUDE;
    // Below a level of 10 the body turns upside down, from body_end to n.y.
    rectfill(vscreen, n.x, n.y, n.x + n.w, body_end, COLOUR_POOL_BODY);
    for (int i = 0; i < n.w; ++i) {
        const int x = n.x + i;
        const int e = surface + surface_offset(i);
        if (e > n.y) {
            putpixel(vscreen, x, e, COLOUR_POOL_SURFACE);
        }
        if (is_near_streak_column(i) && e - NEAR_STREAK_DEPTH > n.y) {
            draw_streak(x - 1, e - NEAR_STREAK_DEPTH, e - NEAR_STREAK_DEPTH + 1);
        }
        if (is_far_streak_column(i) && e - FAR_STREAK_DEPTH > n.y) {
            draw_streak(x - 1, e - FAR_STREAK_DEPTH, e - FAR_STREAK_DEPTH + 1);
        }
        // The fill between the surface and the body, as one clipped span.
        if (e - 1 >= body_end) {
            vline(vscreen, x, body_end, e - 1, COLOUR_POOL_BODY);
        }
    }
    // A bubble's y counts from the surface; those too close to the top are hidden.
    for (const Bubble& b : n.bubbles) {
        const int row = n.level - b.y;
        if (b.life != 0 && row > FLOOD_BUBBLE_MIN_ROW) {
            circle(vscreen, b.x, row, b.radius, COLOUR_POOL_SURFACE);
        }
    }
}

// The barrel, the cannon picture turned to the aim, and the target.
void draw_cannon()
{
    const double a = cannon->angle * CANNON_PI / DEGREES_PER_HALF_TURN;
    const double x = static_cast<double>(cannon->x);
    const double y = static_cast<double>(cannon->y);
    const int pivot_x = static_cast<int>(cannon->x);
    const int pivot_y = static_cast<int>(cannon->y);
    line(vscreen, pivot_x, pivot_y, static_cast<int>(x + std::cos(a) * cannon->length),
         static_cast<int>(y - std::sin(a) * cannon->length), COLOUR_MAGENTA);
    if (cannon->sprite != nullptr) {
        const int steps = TURN_STEPS * (UPRIGHT_AIM - cannon->angle) / DEGREES_PER_TURN;
        pivot_sprite(vscreen, cannon->sprite, pivot_x, pivot_y, CANNON_PIVOT_X, CANNON_PIVOT_Y,
                     ftofix(steps));
    }
    for (const Disc& d : TARGET_DISCS) {
        circlefill(vscreen, target->x, target->y, d.radius, d.colour);
    }
}

// Row of the wave's curve at a phase in degrees: 0 to 9 in the 10-row image.
int wave_row(int degrees)
{
    return static_cast<int>(WAVE_AMPLITUDE * std::sin(degrees * CANNON_PI / DEGREES_PER_HALF_TURN) +
                            WAVE_AMPLITUDE);
}

// The tank fills upward from the field's bottom; its upper surface waves.
void draw_tank()
{
    const ReradorPool& t = *troll_rerador;
    const int bottom = t.y + t.level;
    const int body_top = t.y + SURFACE_AMPLITUDE;
    rect(vscreen, t.x - 1, TANK_FRAME_TOP, t.x + t.w + 1, bottom, COLOUR_POOL_SURFACE);
    // At a level of 0 the body turns upside down and reaches below the field.
    rectfill(vscreen, t.x, body_top, t.x + t.w - 1, bottom, COLOUR_POOL_BODY);
    for (int i = 0; i < t.w; ++i) {
        const int x = t.x + i;
        const int e = t.y + surface_offset(i);
        putpixel(vscreen, x, e, COLOUR_POOL_SURFACE);
        // A streak is drawn only when the tank is deep enough to hold it.
        if (is_near_streak_column(i) && t.level > NEAR_STREAK_DEPTH + SURFACE_AMPLITUDE) {
            draw_streak(x - 1, e + NEAR_STREAK_DEPTH, e + NEAR_STREAK_DEPTH - 1);
        }
        if (is_far_streak_column(i) && t.level > FAR_STREAK_DEPTH + SURFACE_AMPLITUDE) {
            draw_streak(x - 1, e + FAR_STREAK_DEPTH, e + FAR_STREAK_DEPTH - 1);
        }
        if (e + 1 <= body_top) {
            vline(vscreen, x, e + 1, body_top, COLOUR_POOL_BODY);
        }
    }
    for (int k = 0; k < TANK_BUBBLES; ++k) {
        const Bubble& b = t.bubbles[k];
        const int row = b.y + t.y;
        if (b.life != 0 && row >= 0 && row <= TANK_BUBBLE_LAST_ROW) {
            circle(vscreen, b.x, row, b.radius, COLOUR_POOL_SURFACE);
        }
    }
}

}  // namespace

int display_gamescreen()
{
    rect(vscreen, 0, 0, FIELD_WIDTH, FIELD_HEIGHT, COLOUR_BLACK);
    draw_flood();
    draw_masked(perso->sprite, static_cast<int>(perso->x), static_cast<int>(perso->y), PERSO_W,
                PERSO_H);
    const Dump& open = dump->active ? *dump : *dump2;
    draw_masked(open.sprite, open.x, open.y, DUMP_W, DUMP_H);
    // The right dump's hint serves both dumps; it lands in the status strip.
    if (is_player_near_dump()) {
        draw_masked(dump->hint, HINT_X, HINT_Y, HINT_W, HINT_H);
    }
    if (use_cannon) {
        draw_cannon();
        display_wave();
    }
    return 0;
}

int display_wave()
{
    if (!wave->active || wave->sprite == nullptr) {
        return 0;
    }
    // The one picture redrawn every frame: the curve's phase moves with the shot.
    clear_bitmap(wave->sprite);
    for (int i = 0; i < wave->w; ++i) {
        putpixel(wave->sprite, i, wave_row(wave->phase + WAVE_DEGREES_PER_COLUMN * i), COLOUR_RED);
    }
    // The curve's first point sits on the shot's position, turned to its flight.
    const int steps = -TURN_STEPS * wave->angle / DEGREES_PER_TURN;
    pivot_sprite(vscreen, wave->sprite, static_cast<int>(wave->x), static_cast<int>(wave->y), 0,
                 wave_row(wave->phase), ftofix(steps));
    return 0;
}

int display_troll()
{
    draw_masked(troll->face, TROLL_FACE_X, TROLL_FACE_Y, TROLL_FACE_SIZE, TROLL_FACE_SIZE);
    return 0;
}

int display_troll_feed()
{
    draw_tank();
    line(vscreen, MEAL_LINE_LEFT, MEAL_LINE_Y, SCREEN_WIDTH, MEAL_LINE_Y, COLOUR_WHITE);
    textout_ex(vscreen, font, "Score", MEAL_TEXT_X, MEAL_SCORE_Y, COLOUR_WHITE, TRANSPARENT_TEXT);
    textout_ex(vscreen, font, MEAL_POINTS_TEXT, MEAL_TEXT_X, MEAL_POINTS_Y, COLOUR_WHITE,
               TRANSPARENT_TEXT);
    return 0;
}

}  // namespace rerador
