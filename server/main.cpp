// rerador-server: the shared leaderboard, or one of its verifier workers.
#include <cstdio>
#include <string>

#include "options.h"
#include "removal.h"
#include "supervisor.h"
#include "worker.h"

int main(int argc, char** argv)
{
    using namespace rerador::server;
    Options options;
    std::string error;
    // Asked-for help goes to stdout and counts as success. A refusal goes to stderr with the short
    // usage and exits with 2.
    switch (parse_options(argc, argv, options, error)) {
        case Parsed::help:
            std::fputs(USAGE, stdout);
            std::fputs(HELP, stdout);
            return 0;
        case Parsed::refused:
            std::fprintf(stderr, "rerador-server: %s\n%s", error.c_str(), USAGE);
            return 2;
        case Parsed::run:
            break;
    }
    // parse_options has already refused a removal beside --worker, so testing for removals first
    // can't hide another mode.
    if (!options.remove_game.empty() || !options.remove_player.empty()) {
        return run_removal(options);
    }
    return options.worker ? run_worker(options) : run_server(options);
}
