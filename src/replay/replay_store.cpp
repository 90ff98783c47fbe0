#include "replay_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/printable.h"
#include "store/safe_file.h"

namespace rerador::replay {

namespace {

bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() > tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The recordings in FOLDER, oldest first: their names start with the date
// and time the game ended, so the name's order is their age.
std::vector<std::string> recordings_in(const store::Folder& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : folder.names()) {
        if (ends_with(name, REPLAY_SUFFIX)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Only through the folder's own handle: nothing outside it is ever removed.
void prune(const store::Folder& folder, const std::vector<std::string>& keep)
{
    std::vector<std::string> prunable;
    for (const std::string& name : recordings_in(folder)) {
        const std::string stem = name.substr(0, name.size() - std::strlen(REPLAY_SUFFIX));
        if (std::find(keep.begin(), keep.end(), stem) == keep.end()) {
            prunable.push_back(name);
        }
    }
    for (std::size_t i = 0; i + KEPT_REPLAYS < prunable.size(); ++i) {
        folder.remove(prunable[i]);
    }
}

}  // namespace

std::string replays_folder()
{
    const std::string data = store::data_folder();
    return data.empty() ? data : data + "/replays";
}

bool load(const std::string& path, Replay& replay, std::string& error)
{
    std::string bytes;
    std::string why;
    const std::string shown = store::printable(path);
    switch (store::read_file(path, MAX_FILE_BYTES, bytes, why)) {
        case store::ReadResult::ok:
            break;
        case store::ReadResult::missing:
            error = shown + ": " + std::strerror(ENOENT);
            return false;
        case store::ReadResult::too_large:
            error = shown + ": larger than any recorded game";
            return false;
        case store::ReadResult::failed:
            error = store::printable(why);
            return false;
    }
    if (!decode(bytes, replay, why)) {
        error = shown + ": " + why;  // decode shows the file's bytes escaped
        return false;
    }
    return true;
}

bool write(const std::string& path, const Replay& replay, std::string& error)
{
    return store::write_file_atomically(path, encode(replay), error);
}

std::string save(const std::string& folder, const std::string& name, const Replay& replay,
                 const std::vector<std::string>& keep, std::string& error)
{
    if (!store::make_folders(folder, error)) {
        return "";
    }
    // Opened once, and never through a symlink in its place: the recording
    // is written, and the old ones pruned, in this folder and no other.
    const store::Folder replays(folder);
    if (!replays.is_open()) {
        error = replays.error();
        return "";
    }
    replays.remove_leftovers(REPLAY_SUFFIX);
    const std::string file = name + REPLAY_SUFFIX;
    if (!replays.write_atomically(file, encode(replay), error)) {
        return "";
    }
    prune(replays, keep);
    return folder + "/" + file;
}

}  // namespace rerador::replay
