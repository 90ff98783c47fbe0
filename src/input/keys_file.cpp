/*
 * Turns the player's keys file into bindings and bindings back into text. Reading passes the
 * file's text through parse_bindings(), and falls back to default_bindings() when there is no
 * folder, no file or no usable read; an oversized or failed read is also told on standard error,
 * and play goes on. The listing puts a header of comment lines before bindings_text(). Both ways
 * take the path from keys_file_path(), and nothing is kept between calls.
 */
#include "keys_file.h"

#include <cstdio>
#include <vector>

#include "store/safe_file.h"

namespace rerador {

namespace {

constexpr char FILE_NAME[] = "keys.conf";
// Fourteen lines of a few keys fit a hundred times over; anything larger is
// not a keys file.
constexpr std::size_t MAX_KEYS_FILE_BYTES = 16 * 1024;

}  // namespace

std::string keys_file_path()
{
    const std::string folder = store::config_folder();
    return folder.empty() ? std::string() : folder + "/" + FILE_NAME;
}

Bindings read_key_bindings()
{
    const std::string path = keys_file_path();
    // No folder counts as no file: both give the defaults without a message, since a player
    // without a keys file is in an ordinary state.
    if (path.empty()) {
        return default_bindings();
    }
    std::string text, error;
    switch (store::read_file(path, MAX_KEYS_FILE_BYTES, text, error)) {
        case store::ReadResult::missing:
            return default_bindings();
        case store::ReadResult::too_large:
            std::fprintf(stderr,
                         "rerador: the keys file %s is larger than %zu bytes; playing with the "
                         "default keys\n",
                         path.c_str(), MAX_KEYS_FILE_BYTES);
            return default_bindings();
        case store::ReadResult::failed:
            std::fprintf(stderr,
                         "rerador: cannot read the keys file %s (%s); playing with the default "
                         "keys\n",
                         path.c_str(), error.c_str());
            return default_bindings();
        case store::ReadResult::ok:
            break;
    }
    // A fault does not cost the player the rest of the file: each one is printed with its line
    // number, and the bindings parse_bindings() returned are used all the same.
    std::vector<BindingFault> faults;
    const Bindings b = parse_bindings(text, faults);
    for (const BindingFault& f : faults) {
        std::fprintf(stderr, "rerador: %s line %d: %s\n", path.c_str(), f.line,
                     f.fault.c_str());
    }
    return b;
}

std::string keys_listing(const Bindings& b, bool desktop_safe)
{
    const std::string path = keys_file_path();
    const std::string where =
        path.empty() ? std::string("keys.conf (no folder for it: set HOME or XDG_CONFIG_HOME)")
                     : path;
    // Each header line starts with # so that the whole output, redirected into the file, can be
    // read back as a keys file.
    std::string text = desktop_safe ? "# Rerador's desktop-safe keys: no Alt, no Control, no key "
                                      "a desktop takes for itself.\n"
                                    : "# Rerador's keys in force.\n";
    text += "# The game reads its keys from " + where +
            "\n"
            "# when it starts, and never writes that file. To start one:\n"
            "#   rerador --keys" +
            (desktop_safe ? " desktop-safe" : "") + " > " + where +
            "\n"
            "# One line per action: ACTION = KEY, KEY (up to four). A key is named as\n"
            "# the library names it (A, F11, SPACE, LCONTROL, RSHIFT, ALTGR, CAPSLOCK...)\n"
            "# or is a gamepad button, JOY_B1 to JOY_B12; the gamepad's first stick and\n"
            "# its pad always walk. An action left out keeps its default keys; a key\n"
            "# stands for one action only. # starts a comment.\n";
    return text + bindings_text(b);
}

}  // namespace rerador
