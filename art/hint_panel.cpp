// The hint shown at the open dump: a framed panel that says how to empty
// the bucket there, beside a small picture of doing it.
#include "drawings.h"
#include "picture_kit.h"

namespace pictures {

namespace {

constexpr int CORNER_RADIUS = 7;  // px
constexpr int FRAME_INSET = 4;    // px from the panel's rim to the inner frame
constexpr int TEXT_X = 86;
constexpr int TITLE_COLOUR = 43;  // yellow
constexpr int TEXT_COLOUR = 15;   // white
constexpr int KEY_TEXT = 16;      // black on the light key

void rounded_box(BITMAP* bmp, int x1, int y1, int x2, int y2, int r, int colour)
{
    rectfill(bmp, x1 + r, y1, x2 - r, y2, colour);
    rectfill(bmp, x1, y1 + r, x2, y2 - r, colour);
    circlefill(bmp, x1 + r, y1 + r, r, colour);
    circlefill(bmp, x2 - r, y1 + r, r, colour);
    circlefill(bmp, x1 + r, y2 - r, r, colour);
    circlefill(bmp, x2 - r, y2 - r, r, colour);
}

void draw_panel(BITMAP* bmp)
{
    // Two pixels in from the picture's edge: one for the outline, one left
    // transparent around it.
    const int right = bmp->w - 3;
    const int bottom = bmp->h - 3;
    part(bmp, PANEL, FROM_UPPER_LEFT, 0.0f,
         [=](BITMAP* m) { rounded_box(m, 2, 2, right, bottom, CORNER_RADIUS, 1); });
    Mask frame(bmp->w, bmp->h);
    rounded_box(frame.bitmap(), 2 + FRAME_INSET, 2 + FRAME_INSET, right - FRAME_INSET,
                bottom - FRAME_INSET, CORNER_RADIUS - 2, 1);
    rim(bmp, frame, HAZARD_YELLOW.shade[2]);
}

// A bucket tipped over a small skip, pouring.
void draw_pouring(BITMAP* bmp)
{
    part(bmp, HAZARD_YELLOW, FROM_UPPER_LEFT, 0.0f, [](BITMAP* m) {
        int skip[8] = {12, 42, 68, 42, 62, 61, 18, 61};
        polygon(m, 4, skip, 1);
    });
    hline(bmp, 12, 42, 68, HAZARD_YELLOW.shade[4]);
    ellipsefill(bmp, 40, 43, 25, 2, RERADOR.shade[1]);
    // The stream, from the bucket's mouth into the skip.
    part(bmp, RERADOR, FROM_LEFT, 1.0f, [](BITMAP* m) { capsule(m, 41, 24, 2, 42, 41, 2, 1); });
    // The bucket, turned mouth down toward the skip: its mouth is the edge
    // from (35, 26) to (46, 15).
    arc(bmp, 30, 16, itofix(40), itofix(150), 11, STEEL.shade[0]);
    part(bmp, STEEL, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        int bucket[8] = {35, 26, 46, 15, 32, 4, 25, 12};
        polygon(m, 4, bucket, 1);
    });
    line(bmp, 35, 26, 46, 15, STEEL.shade[4]);
    line(bmp, 36, 26, 46, 16, RERADOR.shade[1]);
}

void draw_space_key(BITMAP* bmp, int x, int y)
{
    const int w = 96, h = 22;
    part(bmp, STEEL, FROM_UPPER_LEFT, 0.0f,
         [=](BITMAP* m) { rounded_box(m, x, y, x + w, y + h, 4, 1); });
    rounded_box(bmp, x + 3, y + 2, x + w - 3, y + h - 5, 3, STEEL.shade[3]);
    big_text(bmp, "SPACE", x + 9, y + 2, 2, KEY_TEXT, STEEL.shade[4]);
}

}  // namespace

void draw_hint(BITMAP* bmp)
{
    draw_panel(bmp);
    draw_pouring(bmp);
    textout_ex(bmp, font, "At the open dump:", TEXT_X, 11, TITLE_COLOUR, -1);
    big_text(bmp, "Hold", TEXT_X, 26, 2, TEXT_COLOUR, INK);
    draw_space_key(bmp, TEXT_X + 72, 23);
    textout_ex(bmp, font, "to empty the bucket", TEXT_X, 51, TEXT_COLOUR, -1);
    outline_figure(bmp, INK);
}

}  // namespace pictures
