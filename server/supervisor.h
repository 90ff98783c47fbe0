// The server process: migrations, the HTTP side, and the verifier workers it
// spawns and respawns until it is told to stop.
#pragma once

#include "options.h"

namespace rerador::server {

// Serves until SIGTERM or SIGINT; returns the exit status.
int run_server(const Options& options);

}  // namespace rerador::server
