// The `rerador` command: starts the installed game from its data folder, where
// it finds its pictures by bare names. Every path is taken from where this
// launcher really lies (the kernel's answer, symlinks resolved), never from
// PATH, the caller's folder or argv[0], so that nothing in the caller's
// environment can make it start another program. No shell is involved, so
// IFS, CDPATH, BASH_ENV and ENV have nothing to act on.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher_paths.h"
#include "store/own_folder.h"

namespace {

using rerador::store::own_folder;
using rerador::store::SELF_LINK;

// An install path as the build recorded it: relative to the launcher's folder,
// or absolute when the installer chose absolute folders.
std::string locate(const std::string& folder, const char* recorded)
{
    return recorded[0] == '/' ? std::string(recorded) : folder + "/" + recorded;
}

int fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "rerador: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    const std::string folder = own_folder();
    if (folder.empty()) {
        return fail("cannot find where the launcher lies through", SELF_LINK);
    }
    const std::string data = locate(folder, rerador::DATA_FROM_LAUNCHER);
    const std::string game = locate(folder, rerador::GAME_FROM_LAUNCHER);
    if (chdir(data.c_str()) != 0) {
        return fail("cannot enter the game's data folder", data);
    }
    // The environment goes on untouched: the game needs DISPLAY and HOME. The
    // arguments go on as they came, for the game to judge; only its name is
    // fixed.
    char name[] = "rerador";
    std::vector<char*> args{name};
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execv(game.c_str(), args.data());
    return fail("cannot start the game", game);
}
