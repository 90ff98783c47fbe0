// The display module: composing and presenting a frame, the play field, the
// side panels, and the screens that interrupt or end play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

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

// Box screens drawn over the last frame; play resumes in the same tick.
int cannon_splash();
int victory_screen();  // RESULT_CONTINUE, or RESULT_VICTORY_LEAVE on Escape

// End screens, shown once the clocks are stopped.
int leave_screen();
int defeat_screen();

// The frame every box screen shares: with the clocks stopped, clear the key
// buffer, draw the box on the visible screen and its texts, wait until one
// of the keys is held, then restart the clocks.
void show_box(void (*draw_texts)(), std::initializer_list<int> keys);

// How a box screen waits for its keys. The game polls the keyboard; a tool
// that plays without a window answers at once, as a player would.
extern void (*wait_for_keys)(std::initializer_list<int> keys);

// How an end screen waits: five seconds in which no key counts, then
// WHEN_TIME_IS_UP draws the prompt, then until a key is typed (one typed
// meanwhile counts at once). Replaceable like the above.
extern void (*wait_for_typed_key)(void (*when_time_is_up)());

// What the end screens show below their summary: the best score so far and,
// when this game entered the best games, its place. Set by the shell before
// the screen; nothing is shown while `known` is false.
struct BestShown {
    bool known = false;
    std::int32_t best_score = 0;
    std::size_t place = 0;  // [1, 10], or 0: not in the table
};
extern BestShown best_shown;

// Below the end screens' summary line, centred on x 400: the best score, this
// game's place, and the prompt once the five seconds are over.
constexpr int END_BEST_Y = 330;
constexpr int END_PLACE_Y = 340;
constexpr int END_PROMPT_Y = 400;
constexpr int COLOUR_PROMPT = 7;  // a quiet grey: the prompt only says the screen waits

}  // namespace rerador
