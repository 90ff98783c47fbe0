// Every replaceable function of the game, in one place: the loop's own,
// declared here, and those of the parts below, declared beside their
// definitions and gathered here. The game runs with the defaults; a test or
// a tool swaps one for the time it needs it, and puts it back.
#pragma once

#include "input/pad.h"
#include "view/seams.h"
#include "world/input_record.h"
#include "world/seams.h"

namespace rerador {

// How the loop gives the processor back between ticks.
extern void (*yield_processor)();

// Where the keys of each tick come from, read into tick_input at the tick's
// start: the keyboard in a game, a file in a replay. False when there are no
// more ticks (a replay ended or was stopped): the tick then leaves the game
// without running.
extern bool (*next_tick_input)(InputRecord& input);

// Runs before every logic tick of the loop. The game does nothing here; a
// tool that plays the game in its window by itself holds its keys here.
extern void (*before_tick)();

}  // namespace rerador
