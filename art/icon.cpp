/*
 * Shrinks the drawn part of a palette picture to a square RGBA image. drawn_square finds the area
 * in use, and scaled_icon spreads sample points over it, turns their indices into colours with
 * screen_colour and averages them for each output pixel. The square may reach past the picture's
 * edges.
 */
#include "icon.h"

#include <algorithm>
#include <cmath>

#include "picture_kit.h"

namespace pictures {

namespace {

constexpr int SAMPLES = 4;  // per output pixel along each axis
constexpr int MARGIN_PX = 1;

struct Square {
    int x;
    int y;
    int side;
};

// The smallest square, centred on the drawn pixels, that holds them all.
Square drawn_square(BITMAP* bmp)
{
    // The bounds start inside out, so the first drawn pixel sets all four, and right stays -1 only
    // if nothing is drawn.
    int left = bmp->w, top = bmp->h, right = -1, bottom = -1;
    for (int y = 0; y < bmp->h; ++y) {
        for (int x = 0; x < bmp->w; ++x) {
            if (getpixel(bmp, x, y) != TRANSPARENT) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return {0, 0, std::max(bmp->w, bmp->h)};
    }
    // Drawn columns 10 to 19 and rows 0 to 4 give side 9 + 1 + 2 = 12, x = 9 and y = -3, above the
    // picture.
    const int side = std::max(right - left, bottom - top) + 1 + 2 * MARGIN_PX;
    return {(left + right + 1 - side) / 2, (top + bottom + 1 - side) / 2, side};
}

}  // namespace

Image scaled_icon(BITMAP* picture, int size)
{
    const Square sq = drawn_square(picture);
    const double step = static_cast<double>(sq.side) / (size * SAMPLES);
    Image icon;
    icon.w = size;
    icon.h = size;
    icon.channels = 4;
    icon.bytes.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int oy = 0; oy < size; ++oy) {
        for (int ox = 0; ox < size; ++ox) {
            // Colours weighted by their coverage, so that the transparent
            // surroundings do not darken the edge.
            double r = 0, g = 0, b = 0;
            int opaque = 0;
            for (int j = 0; j < SAMPLES; ++j) {
                for (int i = 0; i < SAMPLES; ++i) {
                    // The cast truncates a value that is never negative; sq.x, which may be, is
                    // added outside it.
                    const int sx = sq.x + static_cast<int>((ox * SAMPLES + i + 0.5) * step);
                    const int sy = sq.y + static_cast<int>((oy * SAMPLES + j + 0.5) * step);
                    const int index = getpixel(picture, sx, sy);
                    if (index <= TRANSPARENT) {
                        continue;  // transparent, or outside the picture
                    }
                    const RGB c = screen_colour(index);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++opaque;
                }
            }
            const auto mean = [opaque](double sum) {
                return static_cast<std::uint8_t>(opaque == 0 ? 0 : std::lround(sum / opaque));
            };
            // Alpha is the covered share: 8 opaque samples of 16 give 8 * 255 / 16 = 127.
            icon.bytes.insert(icon.bytes.end(),
                              {mean(r), mean(g), mean(b),
                               static_cast<std::uint8_t>(opaque * 255 / (SAMPLES * SAMPLES))});
        }
    }
    return icon;
}

}  // namespace pictures
