// Forged replays made from a real recording: each changes what a forger
// would change, rewrites the size and checksum so that only the checks
// behind them can tell, and names the reason it must be refused for. Other
// tests (the leaderboard's) feed the same files to their own verifier
// through write_forgeries.
#pragma once

#include <string>
#include <vector>

namespace rerador::replay {

struct Forgery {
    std::string name;    // a file name's stem: what was forged
    std::string bytes;   // the whole file
    bool read_refuses;   // refused when read, before any tick is played
    std::string reason;  // part of the one line that refuses it
};

// The forgeries of `recording`, a real game's file that counted seconds; of
// the clock's readings too when it reached the cannon's unlock. Empty with
// `error` set when it cannot be read or counted no second.
std::vector<Forgery> forge(const std::string& recording, std::string& error);

}  // namespace rerador::replay
