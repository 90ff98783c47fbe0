// The three screens the rules show from inside a tick: the pause while P or
// the Pause key asks for it, the cannon's unlock and the victory. The view
// draws them; each stops the clocks while it waits and restarts them before
// the tick goes on.
#pragma once

#include "tick_result.h"

namespace rerador {

// The pause box; returns when Enter is held.
int pause();

// Shown once, when the score first passes the unlock score.
int cannon_splash();

// Shown once, when the score first passes the victory score: go on, or
// victory_leave on Escape.
TickResult victory_screen();

}  // namespace rerador
