// The troll's three faces. They share the head and differ where a glance
// lands first: the eyes, the brows and the mouth.
#include <initializer_list>

#include "drawings.h"
#include "picture_kit.h"

namespace pictures {

namespace {

constexpr int CENTRE_X = 72;  // the middle of the part the screen shows
constexpr int EYE_Y = 66;
constexpr int LEFT_EYE_X = 54;
constexpr int RIGHT_EYE_X = 90;

const Ramp TUSK = {{137, 7, 92, 92, 15}};        // ivory
const Ramp TROLL_HAIR = {{16, 186, 114, 6, 6}};  // dark brown
const Ramp MOUTH = {{16, 184, 112, 4, 4}};       // the dark inside of the mouth
const Ramp TONGUE = {{112, 4, 12, 64, 88}};
constexpr int EYE_WHITE = 92;
constexpr int IRIS = 43;
constexpr int GLINT = 15;
constexpr int BLUSH = 64;

int mirrored(int x)
{
    return 2 * CENTRE_X - x;
}

void draw_ears(BITMAP* bmp)
{
    part(bmp, TROLL_SKIN, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        int left[6] = {36, 62, 3, 40, 28, 100};
        int right[6] = {mirrored(36), 62, mirrored(3), 40, mirrored(28), 100};
        polygon(m, 3, left, 1);
        polygon(m, 3, right, 1);
    });
    int left_inner[6] = {30, 70, 12, 52, 27, 90};
    int right_inner[6] = {mirrored(30), 70, mirrored(12), 52, mirrored(27), 90};
    polygon(bmp, 3, left_inner, TROLL_SKIN.shade[1]);
    polygon(bmp, 3, right_inner, TROLL_SKIN.shade[1]);
}

void draw_hair(BITMAP* bmp)
{
    part(bmp, TROLL_HAIR, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        const int tufts[][6] = {
            {50, 34, 58, 4, 66, 30},  {60, 30, 74, 2, 80, 30},    {74, 30, 92, 6, 92, 34},
            {40, 42, 42, 14, 56, 32}, {88, 32, 104, 16, 102, 44},
        };
        for (const auto& t : tufts) {
            int points[6] = {t[0], t[1], t[2], t[3], t[4], t[5]};
            polygon(m, 3, points, 1);
        }
    });
}

void draw_head(BITMAP* bmp)
{
    part(bmp, TROLL_SKIN, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        ellipsefill(m, CENTRE_X, 72, 46, 50, 1);
        ellipsefill(m, CENTRE_X, 106, 54, 32, 1);
    });
    // Warts and wrinkles.
    part(bmp, TROLL_SKIN, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        circlefill(m, 104, 100, 3, 1);
        circlefill(m, 32, 76, 2, 1);
        circlefill(m, 60, 30, 2, 1);
    });
    // Folds beside the nose; arc angles are in 256ths of a turn, anticlockwise.
    arc(bmp, CENTRE_X, 94, itofix(118), itofix(150), 21, TROLL_SKIN.shade[1]);
    arc(bmp, CENTRE_X, 94, itofix(234), itofix(10), 21, TROLL_SKIN.shade[1]);
}

void draw_nose(BITMAP* bmp)
{
    part(bmp, TROLL_SKIN, FROM_UPPER_LEFT, 1.0f,
         [](BITMAP* m) { ellipsefill(m, CENTRE_X, 88, 15, 13, 1); });
    ellipsefill(bmp, 65, 96, 4, 2, TROLL_SKIN.shade[0]);
    ellipsefill(bmp, 79, 96, 4, 2, TROLL_SKIN.shade[0]);
}

// An open eye; `pupil_dx` and `pupil_dy` turn the gaze.
void draw_open_eye(BITMAP* bmp, int x, int rx, int ry, int pupil_dx, int pupil_dy)
{
    ellipsefill(bmp, x, EYE_Y, rx + 2, ry + 2, TROLL_SKIN.shade[0]);
    ellipsefill(bmp, x, EYE_Y, rx, ry, EYE_WHITE);
    circlefill(bmp, x + pupil_dx, EYE_Y + pupil_dy, 5, IRIS);
    circle(bmp, x + pupil_dx, EYE_Y + pupil_dy, 5, HAIR.shade[1]);
    circlefill(bmp, x + pupil_dx, EYE_Y + pupil_dy, 2, INK);
    putpixel(bmp, x + pupil_dx - 2, EYE_Y + pupil_dy - 2, GLINT);
    putpixel(bmp, x + pupil_dx - 1, EYE_Y + pupil_dy - 2, GLINT);
}

// A thick stroke for brows, closed lids and lips.
void stroke(BITMAP* bmp, int x1, int y1, int x2, int y2, int r, int colour)
{
    capsule(bmp, x1, y1, r, x2, y2, r, colour);
}

void draw_tusks(BITMAP* bmp, int root_y, int tip_y)
{
    part(bmp, TUSK, FROM_UPPER_LEFT, 1.0f, [root_y, tip_y](BITMAP* m) {
        int left[6] = {46, root_y, 56, root_y, 49, tip_y};
        int right[6] = {mirrored(46), root_y, mirrored(56), root_y, mirrored(49), tip_y};
        polygon(m, 3, left, 1);
        polygon(m, 3, right, 1);
    });
}

void draw_shared_head(BITMAP* bmp)
{
    draw_ears(bmp);
    draw_hair(bmp);
    draw_head(bmp);
}

}  // namespace

// Watching, a little sullen: open eyes under low, knitted brows and a flat,
// drooping mouth.
void draw_troll_normal(BITMAP* bmp)
{
    draw_shared_head(bmp);
    draw_open_eye(bmp, LEFT_EYE_X, 10, 7, 1, 1);
    draw_open_eye(bmp, RIGHT_EYE_X, 10, 7, -1, 1);
    // Heavy lids cut the top of each eye.
    ellipsefill(bmp, LEFT_EYE_X, EYE_Y - 8, 13, 5, TROLL_SKIN.shade[2]);
    ellipsefill(bmp, RIGHT_EYE_X, EYE_Y - 8, 13, 5, TROLL_SKIN.shade[2]);
    hline(bmp, LEFT_EYE_X - 11, EYE_Y - 4, LEFT_EYE_X + 11, TROLL_SKIN.shade[0]);
    hline(bmp, RIGHT_EYE_X - 11, EYE_Y - 4, RIGHT_EYE_X + 11, TROLL_SKIN.shade[0]);
    stroke(bmp, 38, 48, 66, 56, 3, TROLL_HAIR.shade[1]);
    stroke(bmp, mirrored(38), 48, mirrored(66), 56, 3, TROLL_HAIR.shade[1]);
    draw_nose(bmp);
    stroke(bmp, 42, 120, 72, 115, 2, MOUTH.shade[1]);
    stroke(bmp, 72, 115, 102, 120, 2, MOUTH.shade[1]);
    hline(bmp, 56, 123, 88, TROLL_SKIN.shade[1]);
    draw_tusks(bmp, 121, 104);
    outline_figure(bmp, INK);
}

// After a meal: eyes shut in two happy arches, raised brows, rosy cheeks
// and a grin from tusk to tusk.
void draw_troll_content(BITMAP* bmp)
{
    draw_shared_head(bmp);
    for (int x : {LEFT_EYE_X, RIGHT_EYE_X}) {
        thick_arc(bmp, x, EYE_Y + 6, 10, 15, 165, 4, INK);
        thick_arc(bmp, x, EYE_Y + 2, 22, 60, 120, 4, TROLL_HAIR.shade[1]);
    }
    // Rosy cheeks, fading out at the rim.
    for (int cx : {40, mirrored(40)}) {
        ellipsefill(bmp, cx, 90, 9, 5, BLUSH);
        for (int y = 83; y <= 97; ++y) {
            for (int x = cx - 12; x <= cx + 12; ++x) {
                const int dx = x - cx, dy = y - 90;
                const bool in_halo = dx * dx * 49 + dy * dy * 144 <= 144 * 49;
                if (in_halo && (x + y) % 2 == 0 && getpixel(bmp, x, y) != BLUSH) {
                    putpixel(bmp, x, y, BLUSH);
                }
            }
        }
    }
    draw_nose(bmp);
    part(bmp, MOUTH, FROM_ABOVE, 0.0f, [](BITMAP* m) {
        ellipsefill(m, CENTRE_X, 108, 36, 22, 1);
        ellipsefill(m, CENTRE_X, 98, 42, 18, 0);
    });
    part(bmp, TONGUE, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        ellipsefill(m, CENTRE_X + 4, 126, 14, 6, 1);
        ellipsefill(m, CENTRE_X, 106, 50, 14, 0);
    });
    draw_tusks(bmp, 122, 106);
    outline_figure(bmp, INK);
}

// At the meal: eyes wide, brows up, the mouth a wide-open hole with a
// dollop of Rerador going in and drops on the chin.
void draw_troll_eating(BITMAP* bmp)
{
    draw_shared_head(bmp);
    draw_open_eye(bmp, LEFT_EYE_X, 11, 9, 2, 3);
    draw_open_eye(bmp, RIGHT_EYE_X, 11, 9, -2, 3);
    thick_arc(bmp, LEFT_EYE_X, EYE_Y + 8, 22, 50, 130, 5, TROLL_HAIR.shade[1]);
    thick_arc(bmp, RIGHT_EYE_X, EYE_Y + 8, 22, 50, 130, 5, TROLL_HAIR.shade[1]);
    draw_nose(bmp);
    part(bmp, MOUTH, FROM_UPPER_LEFT, 0.6f,
         [](BITMAP* m) { ellipsefill(m, CENTRE_X, 120, 27, 17, 1); });
    part(bmp, TONGUE, FROM_UPPER_LEFT, 1.0f,
         [](BITMAP* m) { ellipsefill(m, CENTRE_X, 131, 16, 5, 1); });
    // The dollop on the tongue, kept inside the mouth, and what runs down the chin.
    part(bmp, RERADOR, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        ellipsefill(m, CENTRE_X + 2, 126, 15, 8, 1);
        circlefill(m, CENTRE_X - 6, 119, 7, 1);
        circlefill(m, CENTRE_X + 8, 120, 5, 1);
        for (int y = 0; y < m->h; ++y) {
            for (int x = 0; x < m->w; ++x) {
                const int dx = x - CENTRE_X, dy = y - 120;
                if (dx * dx * 15 * 15 + dy * dy * 25 * 25 > 25 * 25 * 15 * 15) {
                    putpixel(m, x, y, 0);
                }
            }
        }
        capsule(m, 55, 134, 2, 54, 138, 3, 1);
        capsule(m, 90, 135, 2, 91, 140, 2, 1);
    });
    draw_tusks(bmp, 130, 114);
    outline_figure(bmp, INK);
}

}  // namespace pictures
