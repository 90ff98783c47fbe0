// The operator's removals, run against the database from the command line:
// `rerador-server --remove-game ID` and `--remove-player NAME`. A removed
// game leaves every board (its player's next best takes its place) and stays
// on its player's page marked as removed; a removed player's games all do,
// and the name stays taken. Each removal is a row saying who removed what,
// when, and why if told.
#pragma once

#include "options.h"

namespace rerador::server {

// Carries out the removal the options ask for; returns the exit status (0
// done, 1 nothing to remove or no database), with one line saying what was
// done or why not.
int run_removal(const Options& options);

}  // namespace rerador::server
