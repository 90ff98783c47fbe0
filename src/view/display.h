// The view: composing and presenting a frame, the play field, the side
// panels, and the screens that interrupt or end play. It reads the world and
// never writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "modal_screens.h"

namespace rerador {

// One frame: compose_frame into the back buffer, then present_frame.
int display_all();
void compose_frame();
void present_frame();

int display_gamescreen();
int display_wave();
int display_troll();
int display_troll_feed();
int display_statistics();

// Box screens drawn over the last frame, play resuming in the same tick:
// pause, cannon_splash and victory_screen (modal_screens.h).

// End screens, shown once the clocks are stopped.
int leave_screen();
int defeat_screen();

// What the end screens show below their summary: the best score so far and,
// when this game entered the best games, its place. Set by the shell before
// the screen; nothing is shown while `known` is false.
struct BestShown {
    bool known = false;
    std::int32_t best_score = 0;
    std::size_t place = 0;  // [1, 10], or 0: not in the table
};
extern BestShown best_shown;

// The frame every box screen shares: with the clocks stopped, clear the key
// buffer, draw the box on the visible screen and its texts, wait until one
// of the keys is held, then restart the clocks.
void show_box(void (*draw_texts)(), std::initializer_list<int> keys);

}  // namespace rerador
