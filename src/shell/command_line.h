// The game's command line: a table of options, each with its help line and
// what it does, parsed into what the player asks of the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rerador {

// What the command line asks of the game; a new option adds its field here.
struct Options {
    bool muted = false;       // --mute: start with all sound off
    std::string replay_file;  // --replay FILE: play this recording back
    int replay_rank = 0;      // --replay-best [N]: play the N-th best game back; 0: not asked
};

// Exit statuses of the program.
constexpr int EXIT_PLAYED = 0;     // a game was played (or help or version shown)
constexpr int EXIT_NO_START = 1;   // the game could not start, or a replay could not be
                                   // read or did not come to its recorded end
constexpr int EXIT_BAD_USAGE = 2;  // the command line was refused

enum class Argument {
    none,
    required,  // the next word, whatever it is
    optional,  // the next word unless it is an option
};

struct Option {
    const char* name;           // "--help"
    Argument argument;          // what follows it
    const char* argument_name;  // as the help shows it ("FILE"), or "" without one
    const char* help;           // one line
    // Takes the option (its argument, or nullptr); returns an exit status when
    // the program must end at once with it.
    std::optional<int> (*take)(Options& options, const char* argument);
};

// Parses argv[1..] against `table`. Returns an exit status when the program
// must end at once: an option said so, or the command line was refused (one
// line on standard error).
std::optional<int> parse_arguments(const std::vector<Option>& table, int argc,
                                   const char* const argv[], Options& options);

// The game's own command line: --help, --version.
std::optional<int> parse_command_line(int argc, const char* const argv[], Options& options);

// The `data` folder beside the running program when it holds the picture
// NAME, or "" when it does not exist, cannot be read or is the current folder.
std::string picture_folder_beside_program(const char* name);

}  // namespace rerador
