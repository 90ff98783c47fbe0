// Every replaceable function of the game, in one place. The game runs with
// the defaults; a test or a tool swaps one for the time it needs it, and puts
// it back. Each is defined, with its default, in the module that calls it.
#pragma once

#include <ctime>
#include <initializer_list>
#include <string>

#include "controls.h"
#include "input_record.h"

namespace rerador {

// World (cannon.cpp): wall-clock seconds that seed the target's moves. The
// game reads the real clock; tools that replay a game fix it so that a run is
// reproducible.
extern std::time_t (*wall_clock)();

// World (lifetime.cpp): where a picture missing from the working directory
// can be found, for the message that reports it: a folder, or "" when none is
// known. Nothing is known by default; the game's start-up looks beside the
// program.
extern std::string (*picture_found_elsewhere)(const char* name);

// World (input.cpp): the gamepad's first stick, pad and buttons, read once a
// tick into the same record as the keys. The game asks the library's
// joystick driver (a pad found at start-up, or none); tests give a state.
extern PadState (*read_pad)();

// View (screens.cpp): how a box screen waits for its keys. The game polls the
// keyboard; a tool that plays without a window answers at once, as a player
// would.
extern void (*wait_for_keys)(std::initializer_list<int> keys);

// View (screens.cpp): the keys held when a box screen lets play resume,
// which the rest of the tick acts on: the keyboard's in a game, the recorded
// ones in a replay.
extern InputRecord (*resumed_input)();

// View (screens.cpp): how an end screen waits: five seconds in which no key
// counts, then WHEN_TIME_IS_UP draws the prompt, then until a key is typed
// (one typed meanwhile counts at once).
extern void (*wait_for_typed_key)(void (*when_time_is_up)());

// Shell (loop.cpp): how the loop gives the processor back between ticks.
extern void (*yield_processor)();

// Shell (loop.cpp): where the keys of each tick come from, read into
// tick_input at the tick's start: the keyboard in a game, a file in a
// replay. False when there are no more ticks (a replay ended or was
// stopped): the tick then leaves the game without running.
extern bool (*next_tick_input)(InputRecord& input);

// Shell (loop.cpp): runs before every logic tick of the loop. The game does
// nothing here; a tool that plays the game in its window by itself holds its
// keys here.
extern void (*before_tick)();

}  // namespace rerador
