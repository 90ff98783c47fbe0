// The Reradortor: a coiled barrel on a domed mount. The game turns the
// picture about the foot of the mount, so the mount is round there and
// looks the same at every aim.
#include "drawings.h"
#include "picture_kit.h"
#include "pictures.h"

namespace pictures {

namespace {

constexpr int MOUNT_RADIUS = 13;  // px; the mount's foot is the pivot
constexpr int COIL_ROWS[] = {18, 28, 38};

void draw_mount(BITMAP* bmp)
{
    part(bmp, STEEL, FROM_UPPER_LEFT, 1.0f,
         [](BITMAP* m) { circlefill(m, CANNON_PIVOT_X, CANNON_PIVOT_Y, MOUNT_RADIUS, 1); });
    for (int dx : {-8, 0, 8}) {
        putpixel(bmp, CANNON_PIVOT_X + dx, CANNON_PIVOT_Y - 5 - (dx == 0 ? 3 : 0), STEEL.shade[4]);
    }
}

void draw_barrel(BITMAP* bmp)
{
    part(bmp, CANNON_PURPLE, FROM_LEFT, 1.0f, [](BITMAP* m) {
        int barrel[8] = {14, 60, 26, 60, 24, 8, 16, 8};
        polygon(m, 4, barrel, 1);
    });
    // Coils round the barrel, and the breech ring where it meets the mount.
    for (int y : COIL_ROWS) {
        part(bmp, CANNON_PURPLE, FROM_LEFT, 1.0f,
             [y](BITMAP* m) { rectfill(m, 13, y, 27, y + 3, 1); });
        hline(bmp, 14, y, 26, CANNON_PURPLE.shade[4]);
    }
    part(bmp, STEEL, FROM_LEFT, 1.0f,
         [](BITMAP* m) { ellipsefill(m, CANNON_PIVOT_X, 54, 10, 4, 1); });
    // The muzzle, its bore seen from the front.
    part(bmp, CANNON_PURPLE, FROM_LEFT, 1.0f, [](BITMAP* m) { rectfill(m, 12, 2, 28, 9, 1); });
    ellipsefill(bmp, CANNON_PIVOT_X, 3, 5, 1, INK);
}

}  // namespace

void draw_cannon(BITMAP* bmp)
{
    draw_mount(bmp);
    draw_barrel(bmp);
    outline_figure(bmp, INK);
}

}  // namespace pictures
