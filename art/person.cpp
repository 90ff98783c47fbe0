// The player: a worker in overalls facing the player, a bucket in one hand.
#include "drawings.h"
#include "picture_kit.h"

namespace pictures {

namespace {

constexpr int WHITE = 15;
constexpr int LIP = 112;   // dark red
constexpr int BLUSH = 64;  // light red

// The legs share one mask but stay apart, columns 21 to 29 and 31 to 39, so each gets its own rim.
// The shoes meet at column 30 and would merge in one mask, hence a part for each.
void draw_legs_and_shoes(BITMAP* bmp)
{
    part(bmp, DENIM, FROM_LEFT, 1.0f, [](BITMAP* m) {
        capsule(m, 25, 62, 4, 25, 90, 4, 1);
        capsule(m, 35, 62, 4, 35, 90, 4, 1);
    });
    part(bmp, BOOT, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) { ellipsefill(m, 23, 94, 7, 4, 1); });
    part(bmp, BOOT, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) { ellipsefill(m, 37, 94, 7, 4, 1); });
}

void draw_body(BITMAP* bmp)
{
    // Torso and shoulder circles go into one mask, so they are shaded as one body with no rim
    // drawn between them.
    part(bmp, SHIRT, FROM_LEFT, 1.0f, [](BITMAP* m) {
        int torso[8] = {17, 33, 43, 33, 41, 62, 19, 62};
        polygon(m, 4, torso, 1);
        circlefill(m, 19, 37, 5, 1);
        circlefill(m, 41, 37, 5, 1);
    });
    // The bib of the overalls with its two straps.
    part(bmp, DENIM, FROM_LEFT, 0.5f, [](BITMAP* m) {
        int bib[8] = {21, 45, 39, 45, 40, 65, 20, 65};
        polygon(m, 4, bib, 1);
        capsule(m, 22, 34, 2, 22, 45, 2, 1);
        capsule(m, 38, 34, 2, 38, 45, 2, 1);
    });
    rectfill(bmp, 26, 50, 34, 55, DENIM.shade[1]);  // pocket
    rect(bmp, 26, 50, 34, 55, DENIM.shade[0]);
    putpixel(bmp, 22, 46, HAZARD_YELLOW.shade[4]);  // buttons
    putpixel(bmp, 38, 46, HAZARD_YELLOW.shade[4]);
    // The neck reaches up to row 26, and the head, drawn later, covers its top down to about row
    // 28.
    part(bmp, SKIN, FROM_LEFT, 1.0f, [](BITMAP* m) { rectfill(m, 26, 26, 34, 33, 1); });
}

void draw_free_arm(BITMAP* bmp)
{
    part(bmp, SHIRT, FROM_LEFT, 1.0f, [](BITMAP* m) { capsule(m, 42, 37, 5, 45, 46, 4, 1); });
    // Painted after the sleeve, so the forearm's rounded top lies over the cuff.
    part(bmp, SKIN, FROM_LEFT, 1.0f, [](BITMAP* m) {
        capsule(m, 45, 47, 3, 47, 57, 3, 1);
        circlefill(m, 47, 60, 4, 1);
    });
}

void draw_bucket(BITMAP* bmp)
{
    // Handle first, so that the hand closes over it.
    arc(bmp, 13, 70, itofix(0), itofix(128), 10, STEEL.shade[0]);
    // Allegro's angles run anticlockwise from the right with 256 to the circle, so 0 to 128 is the
    // upper half. The handle peaks at row 60, and the hand of draw_holding_arm, rows 57 to 65,
    // covers it there.
    arc(bmp, 13, 70, itofix(0), itofix(128), 9, STEEL.shade[3]);
    part(bmp, STEEL, FROM_LEFT, 1.0f, [](BITMAP* m) {
        int body[8] = {2, 70, 24, 70, 21, 91, 5, 91};
        polygon(m, 4, body, 1);
    });
    hline(bmp, 4, 77, 22, STEEL.shade[1]);
    hline(bmp, 5, 86, 21, STEEL.shade[1]);
    // The mouth is as wide as the body's top edge, columns 2 to 24. The contents are two pixels
    // narrower on each side, which leaves a light ring of metal showing.
    ellipsefill(bmp, 13, 70, 11, 3, STEEL.shade[4]);
    ellipse(bmp, 13, 70, 11, 3, STEEL.shade[0]);
    ellipsefill(bmp, 13, 70, 9, 2, RERADOR.shade[1]);
    hline(bmp, 9, 69, 15, RERADOR.shade[2]);
}

void draw_holding_arm(BITMAP* bmp)
{
    part(bmp, SHIRT, FROM_LEFT, 1.0f, [](BITMAP* m) { capsule(m, 18, 37, 5, 15, 46, 4, 1); });
    part(bmp, SKIN, FROM_LEFT, 1.0f, [](BITMAP* m) {
        capsule(m, 15, 47, 3, 13, 57, 3, 1);
        circlefill(m, 13, 61, 4, 1);
    });
}

void draw_head(BITMAP* bmp)
{
    // The ears are painted before the face, which hides their inner halves.
    part(bmp, SKIN, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        circlefill(m, 19, 17, 3, 1);
        circlefill(m, 41, 17, 3, 1);
    });
    part(bmp, SKIN, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) { ellipsefill(m, 30, 16, 10, 12, 1); });
    part(bmp, HAIR, FROM_UPPER_LEFT, 1.0f, [](BITMAP* m) {
        ellipsefill(m, 30, 11, 12, 9, 1);
        // Colour 0 erases from the mask, not from the picture: it cuts the face out of the hair,
        // so the skin already painted there stays. The side tufts follow the cut, or it would bite
        // into them.
        ellipsefill(m, 30, 19, 10, 9, 0);
        circlefill(m, 20, 13, 3, 1);
        circlefill(m, 40, 13, 3, 1);
    });
}

void draw_face(BITMAP* bmp)
{
    // Eyebrows, eyes with a glint, nose shadow, smile, cheeks.
    hline(bmp, 24, 13, 27, HAIR.shade[0]);
    hline(bmp, 33, 13, 36, HAIR.shade[0]);
    rectfill(bmp, 25, 15, 26, 18, INK);
    rectfill(bmp, 34, 15, 35, 18, INK);
    // The glints sit at the upper left of each eye, the side the head is lit from.
    putpixel(bmp, 25, 15, WHITE);
    putpixel(bmp, 34, 15, WHITE);
    vline(bmp, 31, 18, 21, SKIN.shade[1]);
    putpixel(bmp, 30, 21, SKIN.shade[1]);
    // Rows grow downward, so the middle at row 25 hangs below the ends at row 23 and the mouth
    // curves up.
    const int smile[][2] = {{26, 23}, {27, 24}, {28, 25}, {29, 25},
                            {30, 25}, {31, 25}, {32, 24}, {33, 23}};
    for (const auto& p : smile) {
        putpixel(bmp, p[0], p[1], LIP);
    }
    putpixel(bmp, 23, 21, BLUSH);
    putpixel(bmp, 24, 21, BLUSH);
    putpixel(bmp, 36, 21, BLUSH);
    putpixel(bmp, 37, 21, BLUSH);
}

}  // namespace

void draw_person(BITMAP* bmp)
{
    draw_legs_and_shoes(bmp);
    draw_body(bmp);
    draw_free_arm(bmp);
    draw_bucket(bmp);
    draw_holding_arm(bmp);
    draw_head(bmp);
    draw_face(bmp);
    // Comes last because it inks the transparent pixels around whatever is drawn by then.
    outline_figure(bmp, INK);
}

}  // namespace pictures
