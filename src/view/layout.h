// Where the screens and panels are drawn on the 800x600 screen.
#pragma once

namespace rerador {

// The box that pause, unlock and victory draw over the last frame, corners
// inclusive.
constexpr int BOX_LEFT = 130;
constexpr int BOX_TOP = 100;
constexpr int BOX_RIGHT = 670;
constexpr int BOX_BOTTOM = 500;

// Below the end screens' summary line, centred on x 400: the best score, this
// game's place, and the prompt once the five seconds are over.
constexpr int END_NOTE_Y = 320;  // a replay says so
constexpr int END_BEST_Y = 330;
constexpr int END_PLACE_Y = 340;
constexpr int END_PROMPT_Y = 400;
constexpr int COLOUR_PROMPT = 7;  // a quiet grey: the prompt only says the screen waits

}  // namespace rerador
