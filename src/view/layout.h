// Where the screens and panels are drawn on the 800x600 screen.
#pragma once

namespace rerador {

// The box that pause, unlock and victory draw over the last frame, corners
// inclusive.
constexpr int BOX_LEFT = 130;
constexpr int BOX_TOP = 100;
constexpr int BOX_RIGHT = 670;
constexpr int BOX_BOTTOM = 500;

}  // namespace rerador
