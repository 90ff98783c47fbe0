#include "display.h"

#include <allegro.h>

#include <chrono>
#include <cmath>

#include "action.h"
#include "input.h"
#include "shell.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// Box screens.
constexpr int BOX_LEFT = 130;
constexpr int BOX_TOP = 100;
constexpr int BOX_RIGHT = 670;
constexpr int BOX_BOTTOM = 500;
constexpr int BOX_POLL_MS = 15;       // how often a box looks at the keyboard
constexpr int JUSTIFY_SPARE_PX = 50;  // most spare room a justified line spreads

// End screens.
constexpr int END_SCREEN_MIN_MS = 5000;  // no key ends the screen before this
constexpr int END_SCREEN_POLL_MS = 1;
constexpr int END_SCREEN_SLEEP_MS =
    10;  // steps of the first five seconds: a close is not kept waiting

bool any_held(std::initializer_list<int> keys)
{
    for (int k : keys) {
        if (key[k]) {
            return true;
        }
    }
    return false;
}

void poll_keys(std::initializer_list<int> keys)
{
    while (!any_held(keys) && !close_requested) {
        rest(BOX_POLL_MS);
    }
}

void justified(const char* text, int x1, int x2, int y)
{
    textout_justify_ex(screen, font, text, x1, x2, y, JUSTIFY_SPARE_PX, COLOUR_WHITE,
                       TRANSPARENT_TEXT);
}

// The end screens' frame: black screen, the title, then the caller's line.
void begin_end_screen()
{
    clear_keybuf();
    clear_bitmap(screen);
    textout_centre_ex(screen, font, "Game over", 400, 200, COLOUR_WHITE, TRANSPARENT_TEXT);
}

// The extra line of an end screen, below the summary.
constexpr int END_NOTE_Y = 320;

void draw_end_note()
{
    if (end_screen_note != nullptr) {
        textout_centre_ex(screen, font, end_screen_note, 400, END_NOTE_Y, COLOUR_WHITE,
                          TRANSPARENT_TEXT);
    }
}

// Five seconds in which no key counts, then until a key is typed; keys typed
// meanwhile stay in the buffer and end the screen as soon as the time is up.
void wait_end_screen()
{
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::milliseconds(END_SCREEN_MIN_MS);
    while (clock::now() < until && !close_requested) {
        rest(END_SCREEN_SLEEP_MS);
    }
    while (!keypressed() && !close_requested) {
        rest(END_SCREEN_POLL_MS);
    }
}

}  // namespace

void (*wait_for_keys)(std::initializer_list<int> keys) = poll_keys;
void (*wait_for_typed_key)() = wait_end_screen;
InputRecord (*resumed_input)() = read_keyboard;
const char* end_screen_note = nullptr;

void compose_frame()
{
    acquire_bitmap(vscreen);
    clear_bitmap(vscreen);
    if (bg != nullptr) {
        for (int c = 0; c < BG_TILES_ACROSS; ++c) {
            for (int r = 0; r < BG_TILES_DOWN; ++r) {
                blit(bg, vscreen, 0, 0, BG_TILE_W * c, BG_TILE_H * r, BG_TILE_W, BG_TILE_H);
            }
        }
    }
    display_gamescreen();
    display_troll();
    display_troll_feed();
    display_statistics();
    release_bitmap(vscreen);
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
    acquire_bitmap(screen);
    blit(vscreen, screen, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    release_bitmap(screen);
}

int display_all()
{
    compose_frame();
    present_frame();
    return 0;
}

namespace {

// Pools: both surfaces wave with this rule; the pools' own value of pi.
constexpr double POOL_PI = 3.141592653589793;
constexpr double HALF_TURN_DEGREES = 180.0;
constexpr int SURFACE_AMPLITUDE = 10;         // rows the surface waves each way
constexpr int NEAR_STREAK_DEPTH = 30;         // rows from the surface
constexpr int FAR_STREAK_DEPTH = 150;         // rows from the surface
constexpr int NEAR_STREAK_PERIOD = 400;       // columns
constexpr int NEAR_STREAK_LAST_COLUMN = 149;  // of each period
constexpr int FAR_STREAK_PERIOD = 300;        // columns
constexpr int FAR_STREAK_LAST_COLUMN = 174;   // of each period
constexpr int FAR_STREAK_GAP = 25;        // first columns of each near period without a far streak
constexpr int FLOOD_BUBBLE_MIN_ROW = 10;  // flood bubbles show only below this row
constexpr int TANK_BUBBLES = 10;          // the tank uses only the first bubbles
constexpr int TANK_BUBBLE_LAST_ROW = 444;
constexpr int TANK_FRAME_TOP = 5;  // row

// Reradortor and wave: their own, shorter value of pi.
constexpr double CANNON_PI = 3.14159;
constexpr int TURN_STEPS = 256;  // pivot_sprite angles: 256ths of a turn
constexpr int DEGREES_PER_TURN = 360;
constexpr int UPRIGHT_AIM = 90;    // degrees: the cannon picture stands upright
constexpr int WAVE_AMPLITUDE = 5;  // px, half the wave image's height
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

// Status panel.
constexpr int ENERGY_PER_PX = 10;
constexpr int AIR_PER_PX = 3;
constexpr int STOMACH_PX_PER_BITE = 2;
constexpr int COOLDOWN_PER_PX = 3;
constexpr double BUCKET_GAUGE_PX = 100.0;            // height of a full bucket gauge
constexpr double SPEED_GAUGE_PX_PER_UNIT = 6.66666;  // full at a speed of 15 px per tick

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
    const double wave =
        std::sin(i * POOL_PI / HALF_TURN_DEGREES + cyclecount * POOL_PI / HALF_TURN_DEGREES);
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
    const double a = cannon->angle * CANNON_PI / HALF_TURN_DEGREES;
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
    return static_cast<int>(WAVE_AMPLITUDE * std::sin(degrees * CANNON_PI / HALF_TURN_DEGREES) +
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
        draw_masked(dump->hint, 5, 530, HINT_W, HINT_H);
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
    draw_masked(troll->face, 655, 455, TROLL_FACE_SIZE, TROLL_FACE_SIZE);
    return 0;
}

int display_troll_feed()
{
    draw_tank();
    // The tank's surface reaches this line at the level above which the troll eats.
    line(vscreen, 690, 50, 800, 50, COLOUR_WHITE);
    textout_ex(vscreen, font, "Score", 660, 30, COLOUR_WHITE, TRANSPARENT_TEXT);
    textout_ex(vscreen, font, "+ 1000", 660, 40, COLOUR_WHITE, TRANSPARENT_TEXT);
    return 0;
}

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

void show_box(void (*draw_texts)(), std::initializer_list<int> keys)
{
    // A tool that plays without clocks has none to stop or restart.
    const bool restart = are_clocks_running();
    if (restart) {
        stop_clocks();
    }
    clear_keybuf();
    rectfill(screen, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, COLOUR_BLACK);
    rect(screen, BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, COLOUR_WHITE);
    draw_texts();
    wait_for_keys(keys);
    if (restart) {
        start_clocks();
    }
    tick_input = resumed_input();
}

int cannon_splash()
{
    show_box(
        [] {
            textout_centre_ex(screen, font, "Reradortor Unlocked", 400, 200, COLOUR_RED,
                              TRANSPARENT_TEXT);
            justified("The Reradortor is a powerful cannon. Thanks to your performance,", 140, 490,
                      290);
            textprintf_centre_ex(screen, font, 400, 300, COLOUR_WHITE, TRANSPARENT_TEXT,
                                 "you were granted one by your boss.");
            justified("Use left control and left alt to aim and left shift to fire.", 140, 490,
                      330);
            justified("Hitting the target will microwave the unstable Rerador,", 140, 490, 340);
            justified("which will greatly help you.", 140, 490, 350);
            justified("The wave itself slows the Rerador down.", 140, 190, 360);
            textprintf_ex(screen, font, 266, 400, COLOUR_WHITE, TRANSPARENT_TEXT, "Press ENTER.");
        },
        {KEY_ENTER});
    return 0;
}

int victory_screen()
{
    show_box(
        [] {
            textout_centre_ex(screen, font, "You won !", 400, 200, COLOUR_WHITE, TRANSPARENT_TEXT);
            textprintf_centre_ex(screen, font, 400, 290, COLOUR_WHITE, TRANSPARENT_TEXT,
                                 "You reached 32000 points !");
            textprintf_centre_ex(screen, font, 400, 300, COLOUR_WHITE, TRANSPARENT_TEXT,
                                 "Your mission has ended and the troll will be freed soon.");
            textprintf_centre_ex(screen, font, 400, 330, COLOUR_WHITE, TRANSPARENT_TEXT,
                                 "Press ENTER to continue playing.");
            textprintf_centre_ex(screen, font, 400, 340, COLOUR_WHITE, TRANSPARENT_TEXT,
                                 "Press ESCAPE to leave.");
        },
        {KEY_ENTER, KEY_ESC});
    // Read once more after the clocks are back: Enter wins over Escape.
    if (tick_input.has(GameKey::enter)) {
        return RESULT_CONTINUE;
    }
    return tick_input.has(GameKey::escape) ? RESULT_VICTORY_LEAVE : RESULT_CONTINUE;
}

int leave_screen()
{
    begin_end_screen();
    textprintf_ex(screen, font, 200, 300, COLOUR_WHITE, TRANSPARENT_TEXT,
                  "Left game after %i seconds. You made %i points.", nb_fps_cycles.load(), score);
    draw_end_note();
    wait_for_typed_key();
    return 0;
}

int defeat_screen()
{
    begin_end_screen();
    textprintf_centre_ex(
        screen, font, 400, 300, COLOUR_WHITE, TRANSPARENT_TEXT,
        "You were defeated by that damn Rerador factory after %i seconds, with a score of %i.",
        nb_fps_cycles.load(), score);
    draw_end_note();
    wait_for_typed_key();
    return 0;
}

}  // namespace rerador
