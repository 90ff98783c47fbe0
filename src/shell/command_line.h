// The game's command line: a table of options, each with its help line and
// what it does, parsed into what the player asks of the game.
#pragma once

#include <optional>
#include <string>

#include "base/exit_status.h"

namespace rerador {

// What the command line asks of the game; a new option adds its field here.
struct Options {
    bool muted = false;       // --mute: start with all sound off
    std::string replay_file;  // --replay FILE: play this recording back
    int replay_rank = 0;      // --replay-best [N]: play the N-th best game back; 0: not asked
    int scale = 0;            // --scale N: the window's scale [1, 4]; 0: the largest that fits
    std::optional<bool> fullscreen;  // --fullscreen / --window for this run; else remembered
    bool submit = false;      // --submit [FILE]: send a game to a leaderboard
    std::string submit_file;  // its FILE; empty: the best game's replay
    std::string server;       // --server URL: the leaderboard; empty: the remembered one
    std::string name;         // --name NAME: the player's name there; empty: the remembered one
};

// The game's own command line: the table of options and what each does.
std::optional<int> parse_command_line(int argc, const char* const argv[], Options& options);

// The `data` folder beside the running program when it holds the picture
// NAME, or "" when it does not exist, cannot be read or is the current folder.
std::string picture_folder_beside_program(const char* name);

}  // namespace rerador
