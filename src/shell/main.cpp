// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include <cstring>

#include "record_game.h"
#include "shell.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--scores") == 0) {
        return rerador::print_best_games();
    }
    return rerador::run();
}
END_OF_MAIN()
