// The game's desktop icon: a picture scaled down smoothly, with its
// transparent index kept as transparency.
#pragma once

#include <allegro.h>

#include "png_file.h"

namespace pictures {

// The square around the picture's drawn pixels, scaled to size x size RGBA
// by averaging each output pixel's area.
Image scaled_icon(BITMAP* picture, int size);

}  // namespace pictures
