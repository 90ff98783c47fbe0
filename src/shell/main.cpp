// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include <iostream>

#include "command_line.h"
#include "replay_command.h"
#include "shell.h"
#include "submit.h"

int main(int argc, char* argv[])
{
    rerador::Options options;
    // A status means the run is already decided and ends with it. Otherwise the first option that
    // applies wins, in the order below: submitting, a replay file, a replay by rank, then an
    // ordinary game.
    if (const std::optional<int> status = rerador::parse_command_line(argc, argv, options)) {
        return *status;
    }
    if (options.submit) {
        return rerador::online::submit_game({options.submit_file, options.server, options.name},
                                            rerador::online::DEFAULT_LIMITS, std::cout, std::cerr);
    }
    if (!options.replay_file.empty()) {
        return rerador::show_replay(options.replay_file, options.muted);
    }
    // Ranks start at 1, so 0 can mean that none was asked for.
    if (options.replay_rank != 0) {
        return rerador::show_best_replay(options.replay_rank, options.muted);
    }
    return rerador::run(options.muted);
}
END_OF_MAIN()
