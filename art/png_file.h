// PNG output for the icons and the contact sheet, which Allegro 4 cannot
// write itself.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// Pixels row by row from the top, 3 bytes (RGB) or 4 (RGBA) each.
struct Image {
    int w = 0;
    int h = 0;
    int channels = 3;
    std::vector<std::uint8_t> bytes;
};

// The screen colour of a default-palette index: 6-bit values scaled to 8.
RGB screen_colour(int index);

// An 8-bit bitmap's pixels through the default palette; with `alpha` the
// transparent index becomes fully transparent.
Image to_image(BITMAP* bmp, bool alpha);

// The whole PNG file (empty if it cannot be compressed), and writing it;
// false when the file cannot be written.
std::vector<std::uint8_t> encode_png(const Image& image);
bool write_png(const std::string& path, const Image& image);

}  // namespace pictures
