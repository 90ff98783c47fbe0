// The game's desktop icon: a picture scaled down smoothly, with its
// transparent index kept as transparency.
#pragma once

#include <allegro.h>

#include "png_file.h"

namespace pictures {

// The picture the icons show: the troll's face.
constexpr const char* ICON_PICTURE = "troll.bmp";

// The square around the picture's drawn pixels, scaled to size x size RGBA
// by averaging each output pixel's area.
Image scaled_icon(BITMAP* picture, int size);

// The icon at size x size RGBA, drawn afresh from the icon picture's drawing.
Image drawn_icon(int size);

}  // namespace pictures
