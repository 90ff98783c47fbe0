#include "sound/settings.h"

#include <cstdio>
#include <sstream>

#include "store/safe_file.h"

namespace rerador::sound {

namespace {

constexpr char FILE_NAME[] = "sound.conf";
constexpr char HEADER[] = "# Rerador sound settings: M turns all sound off and on, B the music";
constexpr std::size_t MAX_FILE_BYTES = 4096;  // far beyond what the file ever holds

// Cleared when a damaged file could not be moved aside: it is never written over.
bool may_write = true;

const char* on_off(bool on)
{
    return on ? "on" : "off";
}

bool read_on_off(const std::string& word, bool& on)
{
    if (word == "on" || word == "off") {
        on = word == "on";
        return true;
    }
    return false;
}

}  // namespace

std::string format_settings(const Settings& s)
{
    return std::string(HEADER) + "\nsound " + on_off(s.sound_on) + "\nmusic " + on_off(s.music_on) +
           "\n";
}

bool parse_settings(const std::string& text, Settings& out)
{
    Settings s;
    bool seen_sound = false;
    bool seen_music = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        std::string name, value, extra;
        if (!(words >> name >> value) || (words >> extra)) {
            return false;
        }
        bool& seen = name == "sound" ? seen_sound : seen_music;
        if ((name != "sound" && name != "music") || seen ||
            !read_on_off(value, name == "sound" ? s.sound_on : s.music_on)) {
            return false;
        }
        seen = true;
    }
    if (!seen_sound || !seen_music) {
        return false;
    }
    out = s;
    return true;
}

std::string settings_path()
{
    const std::string folder = store::config_folder();
    return folder.empty() ? std::string() : folder + "/" + FILE_NAME;
}

Settings load_settings()
{
    Settings s;
    const std::string path = settings_path();
    if (path.empty()) {
        return s;
    }
    std::string text, error;
    switch (store::read_file(path, MAX_FILE_BYTES, text, error)) {
        case store::ReadResult::missing:
            return s;
        case store::ReadResult::ok:
            if (parse_settings(text, s)) {
                return s;
            }
            break;
        case store::ReadResult::too_large:
            break;
        case store::ReadResult::failed:
            std::fprintf(stderr,
                         "rerador: cannot read the sound settings %s (%s); using the defaults\n",
                         path.c_str(), error.c_str());
            return Settings{};
    }
    const std::string aside = store::move_aside(path, error);
    if (aside.empty()) {
        may_write = false;
        std::fprintf(stderr,
                     "rerador: the sound settings %s are damaged and cannot be moved aside (%s); "
                     "using the defaults\n",
                     path.c_str(), error.c_str());
    } else {
        std::fprintf(stderr,
                     "rerador: the sound settings %s were damaged and are kept as %s; using the "
                     "defaults\n",
                     path.c_str(), aside.c_str());
    }
    return Settings{};
}

void save_settings(const Settings& s)
{
    const std::string path = settings_path();
    std::string error;
    if (path.empty() || !may_write) {
        return;
    }
    const std::string folder = store::config_folder();
    store::remove_leftovers(path);  // of games killed while saving them
    if (!store::make_folders(folder, error) ||
        !store::write_file_atomically(path, format_settings(s), error)) {
        std::fprintf(stderr, "rerador: cannot save the sound settings to %s (%s)\n", path.c_str(),
                     error.c_str());
    }
}

}  // namespace rerador::sound
