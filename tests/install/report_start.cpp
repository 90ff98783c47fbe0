// Stands in for the game behind the launcher: reports how it was started.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    std::string cwd(4096, '\0');
    if (getcwd(cwd.data(), cwd.size()) == nullptr) {
        std::perror("getcwd");
        return 1;
    }
    std::printf("cwd=%s\n", cwd.c_str());
    for (int i = 0; i < argc; ++i) {
        std::printf("arg=%s\n", argv[i]);
    }
    const char* display = std::getenv("DISPLAY");
    std::printf("display=%s\n", display != nullptr ? display : "(unset)");
    return 0;
}
