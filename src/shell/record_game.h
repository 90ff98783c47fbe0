// The shell's side of the best games: each finished game is recorded once
// play has stopped, before its end screen, and `rerador --scores` prints them.
#pragma once

#include <string>

#include "base/ending.h"
#include "world/tick_result.h"

namespace rerador {

// Whether finished games are recorded. Programs that play by themselves turn
// it off: their games are not the player's.
extern bool keep_best_games;

// How a game that play() ended with RESULT ended: closed when CLOSED (the
// window's close button or a signal in play, a replay out of ticks) or when
// the game was stopped before its rules ended it (RESULT go_on).
Ending ending_of(TickResult result, bool closed);

// Gives the game about to start its id, which names what is kept of it.
void start_game_record();
const std::string& current_game_id();

// Records the game that play() ended with RESULT, writes what went wrong on
// standard error (one line each), and sets what the end screen shows. True
// when the file now holds the game.
bool record_finished_game(TickResult result);

// `rerador --scores`: the table on standard output. Returns the exit status.
int print_best_games();

}  // namespace rerador
