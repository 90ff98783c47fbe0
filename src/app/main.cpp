// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include <iostream>

#include "input/keys_file.h"
#include "online/submit.h"
#include "shell/command_line.h"
#include "shell/display_window.h"
#include "shell/end_signals.h"
#include "shell/replay_command.h"
#include "shell/shell.h"

int main(int argc, char* argv[])
{
    rerador::Options options;
    if (const std::optional<int> status = rerador::parse_command_line(argc, argv, options)) {
        return *status;
    }
    if (options.submit) {
        return rerador::online::submit_game({options.submit_file, options.server, options.name},
                                            rerador::online::DEFAULT_LIMITS, std::cout, std::cerr);
    }
    rerador::ask_display(options.scale, options.fullscreen);
    rerador::bindings = rerador::read_key_bindings();
    int status = 0;
    if (!options.replay_file.empty()) {
        status = rerador::show_replay(options.replay_file, options.muted);
    } else if (options.replay_rank != 0) {
        status = rerador::show_best_replay(options.replay_rank, options.muted);
    } else {
        status = rerador::run(options.muted);
    }
    rerador::end_as_signalled();  // a game ended by a signal dies of it, once all is saved
    return status;
}
END_OF_MAIN()
