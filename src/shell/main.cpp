// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include <cstring>

#include "shell.h"

int main(int argc, char** argv)
{
    // --mute starts without sound; other arguments are ignored as before.
    bool muted = false;
    for (int i = 1; i < argc; ++i) {
        muted = muted || std::strcmp(argv[i], "--mute") == 0;
    }
    return rerador::run(muted);
}
END_OF_MAIN()
