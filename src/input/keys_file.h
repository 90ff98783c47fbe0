// The player's keys file, keys.conf beside the other remembered choices:
// read (never written) when the game starts, and printed by `rerador --keys`.
#pragma once

#include <string>

#include "bindings.h"

namespace rerador {

// $XDG_CONFIG_HOME/rerador/keys.conf, or "" when there is no folder for it.
std::string keys_file_path();

// The bindings of the player's file over the defaults. Every fault is one
// line on standard error; a file that cannot be read gives the defaults.
Bindings read_key_bindings();

// What `rerador --keys` prints: a header naming the file, then B in the
// file's own format. DESKTOP_SAFE says which set is shown.
std::string keys_listing(const Bindings& b, bool desktop_safe);

}  // namespace rerador
