// What a tool or a test may replace in the box and end screens
// (screens.cpp): how they wait, and the keys held when play resumes.
#pragma once

#include <initializer_list>

#include "world/input_record.h"

namespace rerador {

// How a box screen waits for its keys. The game polls the keyboard; a tool
// that plays without a window answers at once, as a player would.
extern void (*wait_for_keys)(std::initializer_list<int> keys);

// The keys held when a box screen lets play resume, which the rest of the
// tick acts on: the keyboard's in a game, the recorded ones in a replay.
extern InputRecord (*resumed_input)();

// How an end screen waits: five seconds in which no key counts, then
// WHEN_TIME_IS_UP draws the prompt, then until a key is typed (one typed
// meanwhile counts at once).
extern void (*wait_for_typed_key)(void (*when_time_is_up)());

}  // namespace rerador
