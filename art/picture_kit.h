// Drawing helpers shared by the pictures: colour ramps of the default
// palette, shapes shaded by their own silhouette, outlines.
#pragma once

#include <allegro.h>

namespace pictures {

constexpr int TRANSPARENT = 0;  // skipped by masked drawing
constexpr int INK = 16;         // black that is not the transparent index

// Five palette indices from darkest to lightest.
struct Ramp {
    int shade[5];
};

// Ramps built from the library's default palette.
extern const Ramp SKIN;
extern const Ramp HAIR;
extern const Ramp DENIM;
extern const Ramp SHIRT;
extern const Ramp STEEL;
extern const Ramp BOOT;
extern const Ramp TROLL_SKIN;
extern const Ramp HAZARD_YELLOW;
extern const Ramp CANNON_PURPLE;
extern const Ramp RERADOR;
extern const Ramp PANEL;

// Where the light comes from, as a step in whole pixels toward it.
struct Light {
    int dx;
    int dy;
};
constexpr Light FROM_UPPER_LEFT = {-1, -1};
constexpr Light FROM_LEFT = {-1, 0};
constexpr Light FROM_ABOVE = {0, -1};

// A silhouette: a scratch bitmap of the picture's size, nonzero inside.
// Shapes are drawn into it with Allegro's own primitives, then painted.
class Mask {
public:
    Mask(int w, int h);
    ~Mask();
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    BITMAP* bitmap() const
    {
        return bmp_;
    }
    bool inside(int x, int y) const;
    void clear();

private:
    BITMAP* bmp_;
};

// A rod with rounded ends, radius r1 at (x1, y1) and r2 at (x2, y2): arms,
// legs, handles.
void capsule(BITMAP* dst, int x1, int y1, int r1, int x2, int y2, int r2, int colour);

// A thick arc of a circle from `from_deg` to `to_deg`: degrees counted
// anticlockwise on screen from the right, so 90 is straight up.
void thick_arc(BITMAP* dst, int cx, int cy, int radius, int from_deg, int to_deg, int thickness,
               int colour);

// Paints every pixel of the mask with the ramp: lit toward the light,
// shaded away from it, the shades mixed by an ordered dither. `roundness`
// 0 gives a flat face with bevelled rims, 1 a fully rounded body.
void paint(BITMAP* dst, const Mask& mask, const Ramp& ramp, Light light, float roundness = 1.0f);

// Draws one part of a figure: its silhouette from `shape` (a callable taking
// the mask's bitmap and drawing into it in any nonzero colour), painted with
// the ramp and rimmed in the ramp's darkest shade.
template <typename Shape>
void part(BITMAP* dst, const Ramp& ramp, Light light, float roundness, Shape shape);

// Draws the mask's own rim (mask pixels with a neighbour outside) in `ink`.
void rim(BITMAP* dst, const Mask& mask, int ink);

// Surrounds the whole figure with `ink`: every transparent pixel next to an
// opaque one is inked. Keeps the figure readable on any background.
void outline_figure(BITMAP* bmp, int ink);

// Text in the library's font, enlarged by a whole factor, with a one-pixel
// shadow so that it stays readable on shaded surfaces.
void big_text(BITMAP* dst, const char* text, int x, int y, int scale, int colour, int shadow);

// Mirrors a picture left to right in place.
void mirror(BITMAP* bmp);

// Starts the library for drawing into memory, without a display, in the
// default 8-bit palette the pictures are drawn in; false after a line on
// standard error that names `program`.
bool start_drawing(const char* program);

template <typename Shape>
void part(BITMAP* dst, const Ramp& ramp, Light light, float roundness, Shape shape)
{
    Mask mask(dst->w, dst->h);
    shape(mask.bitmap());
    paint(dst, mask, ramp, light, roundness);
    rim(dst, mask, ramp.shade[0]);
}

}  // namespace pictures
