// The field's furniture: the two dumps and the wall tile behind everything.
#include "drawings.h"
#include "fixed_random.h"
#include "picture_kit.h"
#include "pictures.h"

namespace pictures {

namespace {

// ---- Dumps ----

// A dump drawn facing right, in a bitmap the size of its visible part: a
// skip on wheels whose low, sloping lip and open top face the field, and a
// drain pipe at its back that carries the load off toward the troll.
constexpr int SKIP_W = DUMP_RIGHT_VISIBLE_W;
constexpr int SKIP_H = DUMP_FLOOR_ROW + 1;

// Corners of the skip's near face and of its open top.
constexpr int BACK_TOP[2] = {10, 18};
constexpr int LIP[2] = {124, 34};
constexpr int FRONT_FOOT[2] = {106, 60};
constexpr int BACK_FOOT[2] = {14, 60};
constexpr int FAR_RIM_BACK[2] = {18, 3};
constexpr int FAR_RIM_FRONT[2] = {117, 17};

void draw_drain(BITMAP* bmp)
{
    part(bmp, STEEL, FROM_ABOVE, 1.0f, [](BITMAP* m) { rectfill(m, 0, 40, 14, 50, 1); });
    part(bmp, STEEL, FROM_ABOVE, 1.0f, [](BITMAP* m) { rectfill(m, 4, 37, 8, 53, 1); });
}

void draw_skip_inside(BITMAP* bmp)
{
    int opening[8] = {BACK_TOP[0],      BACK_TOP[1],      FAR_RIM_BACK[0], FAR_RIM_BACK[1],
                      FAR_RIM_FRONT[0], FAR_RIM_FRONT[1], LIP[0],          LIP[1]};
    polygon(bmp, 4, opening, HAZARD_YELLOW.shade[1]);
    // The far inside wall darkens toward the load.
    int wall_shadow[8] = {14, 9, 117, 23, 120, 27, 12, 13};
    polygon(bmp, 4, wall_shadow, HAZARD_YELLOW.shade[0]);
    // The load: a brown surface filling the near half, with a few bubbles.
    part(bmp, RERADOR, FROM_ABOVE, 0.0f, [](BITMAP* m) {
        int load[8] = {14, 12, 118, 26, 121, 33, 11, 18};
        polygon(m, 4, load, 1);
    });
    circle(bmp, 40, 19, 1, RERADOR.shade[3]);
    circle(bmp, 86, 26, 1, RERADOR.shade[3]);
    putpixel(bmp, 62, 22, RERADOR.shade[3]);
    // The far rim, lit from above.
    line(bmp, FAR_RIM_BACK[0], FAR_RIM_BACK[1], FAR_RIM_FRONT[0], FAR_RIM_FRONT[1],
         HAZARD_YELLOW.shade[4]);
    line(bmp, FAR_RIM_BACK[0], FAR_RIM_BACK[1] + 1, FAR_RIM_FRONT[0], FAR_RIM_FRONT[1] + 1,
         HAZARD_YELLOW.shade[2]);
    line(bmp, BACK_TOP[0], BACK_TOP[1], FAR_RIM_BACK[0], FAR_RIM_BACK[1], HAZARD_YELLOW.shade[3]);
    line(bmp, LIP[0], LIP[1], FAR_RIM_FRONT[0], FAR_RIM_FRONT[1], HAZARD_YELLOW.shade[2]);
}

void draw_skip_face(BITMAP* bmp)
{
    part(bmp, HAZARD_YELLOW, FROM_UPPER_LEFT, 0.0f, [](BITMAP* m) {
        int face[8] = {BACK_TOP[0],   BACK_TOP[1],   LIP[0],       LIP[1],
                       FRONT_FOOT[0], FRONT_FOOT[1], BACK_FOOT[0], BACK_FOOT[1]};
        polygon(m, 4, face, 1);
    });
    // A band of hazard stripes under the near rim.
    for (int x = BACK_TOP[0] + 2; x < LIP[0] - 4; ++x) {
        const int top =
            BACK_TOP[1] + (x - BACK_TOP[0]) * (LIP[1] - BACK_TOP[1]) / (LIP[0] - BACK_TOP[0]);
        for (int y = top + 3; y <= top + 8; ++y) {
            if ((x + y) / 5 % 2 == 0) {
                putpixel(bmp, x, y, INK);
            }
        }
    }
    // Ribs: a dark groove beside a lit edge.
    for (int x : {36, 62, 88}) {
        const int top =
            BACK_TOP[1] + (x - BACK_TOP[0]) * (LIP[1] - BACK_TOP[1]) / (LIP[0] - BACK_TOP[0]);
        vline(bmp, x, top + 11, FRONT_FOOT[1] - 4, HAZARD_YELLOW.shade[1]);
        vline(bmp, x + 1, top + 11, FRONT_FOOT[1] - 4, HAZARD_YELLOW.shade[4]);
    }
    // The near rim: a rolled edge along the top of the face.
    line(bmp, BACK_TOP[0], BACK_TOP[1], LIP[0], LIP[1], HAZARD_YELLOW.shade[4]);
    line(bmp, BACK_TOP[0], BACK_TOP[1] + 1, LIP[0], LIP[1] + 1, HAZARD_YELLOW.shade[3]);
    line(bmp, BACK_TOP[0], BACK_TOP[1] + 2, LIP[0] - 1, LIP[1] + 2, HAZARD_YELLOW.shade[1]);
    hline(bmp, BACK_FOOT[0], BACK_FOOT[1], FRONT_FOOT[0], HAZARD_YELLOW.shade[0]);
}

void draw_wheels(BITMAP* bmp)
{
    for (int x : {28, 92}) {
        part(bmp, STEEL, FROM_UPPER_LEFT, 1.0f, [x](BITMAP* m) { circlefill(m, x, 63, 5, 1); });
        circlefill(bmp, x, 63, 1, STEEL.shade[0]);
    }
}

// The skip facing right, into a bitmap of SKIP_W x SKIP_H.
BITMAP* draw_skip()
{
    BITMAP* skip = create_bitmap_ex(8, SKIP_W, SKIP_H);
    clear_to_color(skip, TRANSPARENT);
    draw_drain(skip);
    draw_wheels(skip);
    draw_skip_face(skip);
    draw_skip_inside(skip);
    return skip;
}

// ---- Wall tile ----

// Bricks in courses with staggered joints. Four courses and three bricks a
// course divide the tile exactly, so the pattern runs on across its edges.
constexpr int COURSES = 4;
constexpr int COURSE_TOPS[COURSES] = {0, 11, 22, 34};  // the last ends at the tile's height
constexpr int BRICKS_PER_COURSE = 3;
// Dark slate blues and greys, so that the brown flood, the player and the
// texts stand out against the wall.
constexpr int MORTAR = 17;
struct BrickTone {
    int body;
    int lit;     // top edge
    int shaded;  // bottom and right edges, grain
};
constexpr BrickTone BRICK[] = {{200, 224, 18}, {224, 225, 200}};
constexpr int BRICK_TONES = 2;
constexpr int GRAIN_ONE_IN = 40;  // one brick pixel in this many is a dark grain
constexpr int STAGGER_PX = 11;    // every second course starts this far along

struct BrickSpot {
    int brick;  // which brick of the tile, for its own tone
    int from_left;
    int from_top;
    int to_right;
    int to_bottom;
};

// Where a pixel of the tile lies in its brick; from_left 0 or from_top 0 is
// the mortar joint on the brick's left or top.
BrickSpot brick_spot(int x, int y, int w, int h)
{
    int course = 0;
    while (course + 1 < COURSES && y >= COURSE_TOPS[course + 1]) {
        ++course;
    }
    const int top = COURSE_TOPS[course];
    const int bottom = course + 1 < COURSES ? COURSE_TOPS[course + 1] : h;
    const int shifted = (x + w - (course % 2) * STAGGER_PX) % w;
    // Brick edges at 0, 22, 44 (the last brick one pixel narrower: 65 = 22 + 22 + 21).
    const int edges[BRICKS_PER_COURSE + 1] = {0, 22, 44, w};
    int brick = 0;
    while (shifted >= edges[brick + 1]) {
        ++brick;
    }
    return {course * BRICKS_PER_COURSE + brick, shifted - edges[brick], y - top,
            edges[brick + 1] - 1 - shifted, bottom - 1 - y};
}

}  // namespace

void draw_dump_left(BITMAP* bmp)
{
    BITMAP* skip = draw_skip();
    outline_figure(skip, INK);
    // One column in from the left, where the field's frame line runs.
    blit(skip, bmp, 0, 0, 1, 0, SKIP_W, SKIP_H);
    destroy_bitmap(skip);
}

void draw_dump_right(BITMAP* bmp)
{
    BITMAP* skip = draw_skip();
    mirror(skip);
    outline_figure(skip, INK);
    blit(skip, bmp, 0, 0, 0, 0, SKIP_W, SKIP_H);
    destroy_bitmap(skip);
}

void draw_wall_tile(BITMAP* bmp)
{
    // Each brick one of a few close tones, and a sparse grain: both fixed,
    // and both repeat with the tile so its edges meet.
    art::FixedRandom tones(0x5EED0B1Cu);
    int tone[COURSES * BRICKS_PER_COURSE];
    for (int& t : tone) {
        t = tones.below(BRICK_TONES);
    }
    art::FixedRandom grain(0xB51C4u);
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            const BrickSpot s = brick_spot(x, y, bmp->w, bmp->h);
            const BrickTone& t = BRICK[tone[s.brick]];
            int colour = t.body;
            if (s.from_left == 0 || s.from_top == 0) {
                colour = MORTAR;
            } else if (s.from_top == 1) {
                colour = t.lit;
            } else if (s.to_bottom == 0 || s.to_right == 0 || grain.below(GRAIN_ONE_IN) == 0) {
                colour = t.shaded;
            }
            putpixel(bmp, x, y, colour);
        }
    }
}

}  // namespace pictures
