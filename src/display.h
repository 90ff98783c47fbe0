// The display module: composing and presenting a frame, the play field, the
// side panels, and the screens that interrupt or end play.
#pragma once

#include <initializer_list>

#include "input_record.h"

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

// A line the end screens add below their own, or nullptr for none: a replay
// says there that it was one.
extern const char* end_screen_note;

// The frame every box screen shares: with the clocks stopped, clear the key
// buffer, draw the box on the visible screen and its texts, wait until one
// of the keys is held, then restart the clocks; the keys held when play
// resumes become the tick's (tick_input, through resumed_input).
void show_box(void (*draw_texts)(), std::initializer_list<int> keys);

// How a box screen waits for its keys. The game polls the keyboard; a tool
// that plays without a window answers at once, as a player would.
extern void (*wait_for_keys)(std::initializer_list<int> keys);

// The keys held when a box screen lets play resume, which the rest of the
// tick acts on: the keyboard's in a game, the recorded ones in a replay.
extern InputRecord (*resumed_input)();

// How an end screen waits: five seconds in which no key counts, then until a
// key is typed (one typed meanwhile counts at once). Replaceable like the above.
extern void (*wait_for_typed_key)();

}  // namespace rerador
