#include "picture_kit.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pictures {

// Indices chosen from the default palette; the comments give the colour the
// screen shows.
const Ramp SKIN = {{137, 64, 65, 89, 90}};           // brown shadow .. pale peach
const Ramp HAIR = {{186, 114, 6, 42, 43}};           // dark brown .. orange gold
const Ramp DENIM = {{104, 1, 32, 9, 56}};            // navy .. light blue
const Ramp SHIRT = {{112, 4, 40, 12, 64}};           // maroon .. light red
const Ramp STEEL = {{19, 22, 24, 27, 30}};           // greys
const Ramp BOOT = {{16, 186, 114, 137, 6}};          // black .. leather brown
const Ramp TROLL_SKIN = {{216, 144, 2, 71, 96}};     // deep green .. pale green
const Ramp HAZARD_YELLOW = {{114, 6, 42, 43, 44}};   // brown .. yellow
const Ramp CANNON_PURPLE = {{180, 108, 5, 13, 84}};  // dark plum .. pink
const Ramp RERADOR = {{184, 210, 137, 138, 139}};    // the flood's own browns
const Ramp PANEL = {{16, 18, 19, 20, 22}};           // dark greys

namespace {

// Thresholds of a 4x4 ordered dither, in sixteenths.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
constexpr int TOP_SHADE = 4;         // a ramp's lightest; 0, its darkest, is kept for rims
constexpr int REACH_PX = 64;         // farthest a pixel looks for its silhouette's edge
constexpr float BASE_LIGHT = 0.5f;   // brightness of a face turned neither way: the ramp's middle
constexpr float CURVE_LIGHT = 0.5f;  // how much a rounded body brightens and darkens
constexpr float RIM_LIGHT = 0.25f;   // the rims of a flat face: one shade up or down

// Steps from (x, y) toward (dx, dy) until the mask ends, at most REACH_PX.
int steps_to_edge(const Mask& mask, int x, int y, int dx, int dy)
{
    for (int k = 1; k <= REACH_PX; ++k) {
        if (!mask.inside(x + k * dx, y + k * dy)) {
            return k;
        }
    }
    return REACH_PX;
}

}  // namespace

Mask::Mask(int w, int h) : bmp_(create_bitmap_ex(8, w, h))
{
    clear();
}

Mask::~Mask()
{
    destroy_bitmap(bmp_);
}

bool Mask::inside(int x, int y) const
{
    if (x < 0 || y < 0 || x >= bmp_->w || y >= bmp_->h) {
        return false;
    }
    return bmp_->line[y][x] != 0;
}

void Mask::clear()
{
    clear_to_color(bmp_, 0);
}

void capsule(BITMAP* dst, int x1, int y1, int r1, int x2, int y2, int r2, int colour)
{
    const double len = std::hypot(x2 - x1, y2 - y1);
    circlefill(dst, x1, y1, r1, colour);
    circlefill(dst, x2, y2, r2, colour);
    if (len < 1.0) {
        return;
    }
    // Unit normal to the rod, scaled by each end's radius.
    const double nx = -(y2 - y1) / len;
    const double ny = (x2 - x1) / len;
    int points[8] = {
        static_cast<int>(std::lround(x1 + nx * r1)), static_cast<int>(std::lround(y1 + ny * r1)),
        static_cast<int>(std::lround(x2 + nx * r2)), static_cast<int>(std::lround(y2 + ny * r2)),
        static_cast<int>(std::lround(x2 - nx * r2)), static_cast<int>(std::lround(y2 - ny * r2)),
        static_cast<int>(std::lround(x1 - nx * r1)), static_cast<int>(std::lround(y1 - ny * r1)),
    };
    polygon(dst, 4, points, colour);
}

void thick_arc(BITMAP* dst, int cx, int cy, int radius, int from_deg, int to_deg, int thickness,
               int colour)
{
    constexpr double DEGREE = 3.141592653589793 / 180.0;
    for (int a = from_deg; a <= to_deg; ++a) {
        const int x = cx + static_cast<int>(std::lround(radius * std::cos(a * DEGREE)));
        const int y = cy - static_cast<int>(std::lround(radius * std::sin(a * DEGREE)));
        circlefill(dst, x, y, thickness / 2, colour);
    }
}

void paint(BITMAP* dst, const Mask& mask, const Ramp& ramp, Light light, float roundness)
{
    const BITMAP* m = mask.bitmap();
    for (int y = 0; y < m->h; ++y) {
        for (int x = 0; x < m->w; ++x) {
            if (!mask.inside(x, y)) {
                continue;
            }
            const int lit = steps_to_edge(mask, x, y, light.dx, light.dy);
            const int dark = steps_to_edge(mask, x, y, -light.dx, -light.dy);
            // +1 at the lit edge, -1 at the shaded edge.
            const float facing = static_cast<float>(dark - lit) / static_cast<float>(dark + lit);
            float b = BASE_LIGHT + roundness * CURVE_LIGHT * facing;
            if (lit == 1) {
                b += (1.0f - roundness) * RIM_LIGHT;
            }
            if (dark == 1) {
                b -= (1.0f - roundness) * RIM_LIGHT;
            }
            const float dither = (static_cast<float>(BAYER[y & 3][x & 3]) + 0.5f) / 16.0f - 0.5f;
            const int level = std::clamp(
                static_cast<int>(std::floor(b * TOP_SHADE + dither + 0.5f)), 1, TOP_SHADE);
            putpixel(dst, x, y, ramp.shade[level]);
        }
    }
}

void rim(BITMAP* dst, const Mask& mask, int ink)
{
    const BITMAP* m = mask.bitmap();
    for (int y = 0; y < m->h; ++y) {
        for (int x = 0; x < m->w; ++x) {
            if (mask.inside(x, y) && (!mask.inside(x - 1, y) || !mask.inside(x + 1, y) ||
                                      !mask.inside(x, y - 1) || !mask.inside(x, y + 1))) {
                putpixel(dst, x, y, ink);
            }
        }
    }
}

void outline_figure(BITMAP* bmp, int ink)
{
    Mask figure(bmp->w, bmp->h);
    blit(bmp, figure.bitmap(), 0, 0, 0, 0, bmp->w, bmp->h);
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            if (!figure.inside(x, y) && (figure.inside(x - 1, y) || figure.inside(x + 1, y) ||
                                         figure.inside(x, y - 1) || figure.inside(x, y + 1))) {
                putpixel(bmp, x, y, ink);
            }
        }
    }
}

void big_text(BITMAP* dst, const char* text, int x, int y, int scale, int colour, int shadow)
{
    const int w = text_length(font, text);
    const int h = text_height(font);
    BITMAP* small = create_bitmap_ex(8, w, h);
    clear_to_color(small, TRANSPARENT);
    textout_ex(small, font, text, 0, 0, shadow, -1);
    masked_stretch_blit(small, dst, 0, 0, w, h, x + 1, y + 1, w * scale, h * scale);
    clear_to_color(small, TRANSPARENT);
    textout_ex(small, font, text, 0, 0, colour, -1);
    masked_stretch_blit(small, dst, 0, 0, w, h, x, y, w * scale, h * scale);
    destroy_bitmap(small);
}

void mirror(BITMAP* bmp)
{
    BITMAP* copy = create_bitmap_ex(8, bmp->w, bmp->h);
    blit(bmp, copy, 0, 0, 0, 0, bmp->w, bmp->h);
    clear_to_color(bmp, TRANSPARENT);
    draw_sprite_h_flip(bmp, copy, 0, 0);
    destroy_bitmap(copy);
}

bool start_drawing(const char* program)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "%s: cannot start the Allegro library\n", program);
        return false;
    }
    set_color_depth(8);
    set_palette(default_palette);
    return true;
}

}  // namespace pictures
