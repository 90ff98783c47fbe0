// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include "command_line.h"
#include "shell.h"

int main(int argc, char* argv[])
{
    rerador::Options options;
    if (const std::optional<int> status = rerador::parse_command_line(argc, argv, options)) {
        return *status;
    }
    return rerador::run(options.muted);
}
END_OF_MAIN()
