// The server's command line.
#pragma once

#include <string>

namespace rerador::server {

struct Options {
    bool worker = false;  // run one verifier worker alone, no HTTP
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;  // a libpq connection string or URL
    int workers = 2;       // verifier processes the server spawns [0, MAX_WORKERS]
    std::string data;      // the game's data folder, with the pictures the rules load
    int rate = 30;         // submissions an address may make per minute
    // The operator's removals: one of the two, and why (optional).
    std::string remove_game;    // a game's id
    std::string remove_player;  // a player's name
    std::string reason;
};

constexpr int MAX_WORKERS = 64;

enum class Parsed { run, help, refused };

// Fills `options` from the command line; `error` says what was refused.
Parsed parse_options(int argc, char** argv, Options& options, std::string& error);

extern const char USAGE[];
extern const char HELP[];

}  // namespace rerador::server
