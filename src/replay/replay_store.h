// Where recorded games are kept and how they are read and written: in the
// player's data folder, written safely, the oldest pruned beyond a bound
// except those the caller wants kept.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "replay_file.h"

namespace rerador::replay {

// Recorded games kept besides those asked to be kept.
constexpr std::size_t KEPT_REPLAYS = 100;
constexpr char REPLAY_SUFFIX[] = ".replay";

// $XDG_DATA_HOME/rerador/replays (default ~/.local/share/rerador/replays); ""
// when there is no home to put it in.
std::string replays_folder();

// Reads and checks a recorded game; false with a one-line `error` naming the file.
bool load(const std::string& path, Replay& replay, std::string& error);
// Writes a recorded game safely; false with a one-line `error`.
bool write(const std::string& path, const Replay& replay, std::string& error);

// Writes `replay` safely as FOLDER/NAME.replay (the folder made if needed),
// then removes the oldest recordings beyond KEPT_REPLAYS, never one whose
// name (without the suffix) is in `keep`. Returns the path written, or ""
// with `error`.
std::string save(const std::string& folder, const std::string& name, const Replay& replay,
                 const std::vector<std::string>& keep, std::string& error);

}  // namespace rerador::replay
