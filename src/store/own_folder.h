// Where the running program really lies, as the kernel says (symlinks
// resolved), never taken from PATH, the caller's folder or argv[0]. Header
// only, so that the installed launcher uses it without the game's libraries.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <string>

namespace rerador::store {

// The kernel's link to the running program's file.
constexpr char SELF_LINK[] = "/proc/self/exe";

// The folder holding the running program's real file ("/" for one at the
// root), or "" when the kernel cannot say.
inline std::string own_folder()
{
    constexpr std::size_t first_buffer = 256;  // bytes; doubled until the path fits
    std::string path(first_buffer, '\0');
    for (;;) {
        const ssize_t n = readlink(SELF_LINK, path.data(), path.size());
        if (n < 0) {
            return "";
        }
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);  // possibly cut short: ask again with more room
    }
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace rerador::store
