// The player's sound choices, remembered between games in a small text file
// under the configuration folder ($XDG_CONFIG_HOME/rerador/sound.conf).
#pragma once

#include <string>

namespace rerador::sound {

struct Settings {
    bool sound_on = true;
    bool music_on = true;
};

// The file's text: a comment and one "name on|off" line per choice.
std::string format_settings(const Settings& settings);
// False when the text is not one format_settings could have written.
bool parse_settings(const std::string& text, Settings& settings);

// The file's path; empty when there is no configuration folder.
std::string settings_path();

// A missing file gives the defaults silently; an unreadable or damaged one
// gives the defaults and one line on standard error (a damaged file is kept
// aside under a new name; an unreadable one is never written over in this
// game). Never fails. Called once per game.
Settings load_settings();
// Written safely: a complete new file takes the old one's place. One line on
// standard error the first time in a game that it cannot be written; play
// goes on.
void save_settings(const Settings& settings);

}  // namespace rerador::sound
