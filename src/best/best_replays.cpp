/*
 * Finds replays through the best games' table, whose ids, best first, double as the replays' file
 * names; both functions read it afresh and leave it unchanged.
 */
#include "best_replays.h"

#include <sys/stat.h>

#include "best_games.h"
#include "replay/replay_store.h"
#include "store/safe_file.h"

namespace rerador {

bool best_game_replay(int rank, std::string& path, std::string& error)
{
    const std::string folder = replay::replays_folder();
    if (folder.empty()) {
        error = "no home folder to find the replays in";
        return false;
    }
    std::vector<std::string> ids;
    // A missing table file still succeeds, with no ids, and is refused by the rank check below.
    if (!best::table_ids(store::data_folder(), ids)) {
        error = "the table of best games cannot be read (rerador --scores says why)";
        return false;
    }
    // Rank 0 would pass the size test alone and then index before the first id.
    if (rank < 1 || static_cast<std::size_t>(rank) > ids.size()) {
        error = ids.empty() ? "no game among the best games yet"
                            : "only " + std::to_string(ids.size()) + " games among the best";
        return false;
    }
    path = folder + "/" + ids[static_cast<std::size_t>(rank) - 1] + replay::REPLAY_SUFFIX;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = "the best game number " + std::to_string(rank) + " has no replay (" + path + ")";
        return false;
    }
    return true;
}

std::vector<std::string> best_game_replay_names()
{
    std::vector<std::string> ids;
    // The caller cannot tell a failed read from an empty table.
    best::table_ids(store::data_folder(), ids);  // leaves none when the table cannot be read
    return ids;
}

}  // namespace rerador
