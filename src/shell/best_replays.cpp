#include "best_replays.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "replay/replay_store.h"

namespace rerador {

namespace {

struct Ranked {
    std::string stem;  // file name without the suffix
    std::int32_t score = 0;
};

// Every readable replay in the folder, best score first; of equal scores the
// older (its name sorts first) ranks higher, as it was reached first.
std::vector<Ranked> ranked_replays(const std::string& folder)
{
    std::vector<Ranked> ranked;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return ranked;
    }
    const std::size_t suffix = std::strlen(replay::REPLAY_SUFFIX);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= suffix ||
            name.compare(name.size() - suffix, suffix, replay::REPLAY_SUFFIX) != 0) {
            continue;
        }
        replay::Replay recording;
        std::string error;
        if (replay::load(folder + "/" + name, recording, error)) {
            ranked.push_back({name.substr(0, name.size() - suffix), recording.score});
        }
    }
    closedir(dir);
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return a.score != b.score ? a.score > b.score : a.stem < b.stem;
    });
    return ranked;
}

}  // namespace

bool best_game_replay(int rank, std::string& path, std::string& error)
{
    const std::string folder = replay::replays_folder();
    if (folder.empty()) {
        error = "no home folder to find the replays in";
        return false;
    }
    const std::vector<Ranked> ranked = ranked_replays(folder);
    if (rank < 1 || static_cast<std::size_t>(rank) > ranked.size()) {
        error = ranked.empty()
                    ? "no game has been recorded yet in " + folder
                    : "only " + std::to_string(ranked.size()) + " recorded games in " + folder;
        return false;
    }
    path = folder + "/" + ranked[static_cast<std::size_t>(rank) - 1].stem + replay::REPLAY_SUFFIX;
    return true;
}

std::vector<std::string> best_game_replay_names()
{
    const std::string folder = replay::replays_folder();
    std::vector<std::string> names;
    if (folder.empty()) {
        return names;
    }
    for (const Ranked& r : ranked_replays(folder)) {
        if (names.size() == BEST_REPLAYS_KEPT) {
            break;
        }
        names.push_back(r.stem);
    }
    return names;
}

}  // namespace rerador
