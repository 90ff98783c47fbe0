// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include "command_line.h"
#include "keys_file.h"
#include "replay_command.h"
#include "shell.h"

int main(int argc, char* argv[])
{
    rerador::Options options;
    if (const std::optional<int> status = rerador::parse_command_line(argc, argv, options)) {
        return *status;
    }
    rerador::bindings = rerador::read_key_bindings();
    if (!options.replay_file.empty()) {
        return rerador::show_replay(options.replay_file, options.muted);
    }
    if (options.replay_rank != 0) {
        return rerador::show_best_replay(options.replay_rank, options.muted);
    }
    return rerador::run(options.muted);
}
END_OF_MAIN()
