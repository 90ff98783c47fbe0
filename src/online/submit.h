// `rerador --submit [FILE] --server URL --name NAME`: sends a recorded game to
// a leaderboard, which replays it before ranking it, and waits a bounded time
// for its verdict. The only place the game talks to the network.
#pragma once

#include <ostream>
#include <string>

#include "http_client.h"

namespace rerador::online {

// What the command line gave; an empty field was not given.
struct SubmitRequest {
    std::string file;    // default: the best game's replay
    std::string server;  // default: the remembered one
    std::string name;    // default: the remembered one
};

// Submits and waits for the verdict. Returns the exit status: 0 when the game
// was verified (its places printed on OUT), 1 when it was refused, the server
// could not be reached or answered with an error, or no verdict came in time,
// 2 when the server or the name is missing or malformed; each failure is one
// line on ERR.
int submit_game(const SubmitRequest& request, const Limits& limits, std::ostream& out,
                std::ostream& err);

}  // namespace rerador::online
