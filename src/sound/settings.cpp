/*
 * Converts Settings to and from the list of on/off values that a shared ChoicesFile formats,
 * parses, loads and saves.
 */
#include "settings.h"

#include <vector>

#include "store/choices_file.h"

namespace rerador::sound {

namespace {

store::ChoicesFile& settings_file()
{
    // Built on first use and kept for the whole run. The order of the names must match values_of
    // and settings_of, which pair them by position.
    static store::ChoicesFile file(
        "sound.conf", "# Rerador sound settings: M turns all sound off and on, B the music",
        "sound settings", {"sound", "music"});
    return file;
}

std::vector<bool> values_of(const Settings& s)
{
    return {s.sound_on, s.music_on};
}

Settings settings_of(const std::vector<bool>& values)
{
    return {values[0], values[1]};
}

}  // namespace

std::string format_settings(const Settings& s)
{
    return settings_file().format(values_of(s));
}

bool parse_settings(const std::string& text, Settings& out)
{
    // Parsing fills a copy, so a failure leaves the caller's settings untouched.
    std::vector<bool> values = values_of(out);
    if (!settings_file().parse(text, values)) {
        return false;
    }
    out = settings_of(values);
    return true;
}

std::string settings_path()
{
    return settings_file().path();
}

Settings load_settings()
{
    // Starts from the defaults, which stand wherever load changes nothing.
    std::vector<bool> values = values_of(Settings{});
    settings_file().load(values);
    return settings_of(values);
}

void save_settings(const Settings& s)
{
    settings_file().save(values_of(s));
}

}  // namespace rerador::sound
