// Entry point. Everything else lives in the library that tests and tools share.
#include <allegro.h>

#include "shell.h"

int main()
{
    return rerador::run();
}
END_OF_MAIN()
