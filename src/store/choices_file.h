// A small file of remembered on/off choices under the configuration folder
// ($XDG_CONFIG_HOME/rerador/NAME): a comment and one "name on|off" line per
// choice. The sound and the display settings are both kept this way.
#pragma once

#include <string>
#include <vector>

namespace rerador::store {

class ChoicesFile {
public:
    // FILE_NAME in the configuration folder; HEADER is its first line (a
    // comment); WHAT names it in messages ("sound settings"); NAMES are the
    // choices, in the order their values are given and the file lists them.
    ChoicesFile(std::string file_name, std::string header, std::string what,
                std::vector<std::string> names);
    // One more choice, after the others: NAME with the word OFF for false and
    // ON for true (display.conf's "fill sharp" and "fill integer"). A file
    // may leave it out; it then keeps the value load is given.
    void add_choice(std::string name, std::string off, std::string on);

    // The file's path; empty when there is no configuration folder.
    std::string path() const;
    // The file's text for VALUES (one per name).
    std::string format(const std::vector<bool>& values) const;
    // False when the text is not one format could have written (each name
    // once, but for the added choices, with one of its two words, comments
    // and blank lines aside); VALUES is then untouched.
    bool parse(const std::string& text, std::vector<bool>& values) const;

    // Reads the choices into VALUES, which hold the defaults. A missing file
    // leaves them silently. Otherwise one line on standard error and the
    // defaults: a damaged file is kept aside under a new name; a file that
    // cannot be read is left as it is and never written over in this game,
    // nor is a damaged one that could not be moved aside.
    void load(std::vector<bool>& values);
    // Written safely (a complete new file takes the old one's place). When it
    // cannot be, one line on standard error, the first time only in a game
    // (from one load to the next); play goes on either way.
    void save(const std::vector<bool>& values);

private:
    std::string file_name_;
    std::string header_;
    std::string what_;
    std::vector<std::string> names_;
    std::vector<std::string> off_words_, on_words_;  // per name
    std::vector<bool> may_be_missing_;               // per name: an added choice
    bool may_write_ = true;      // false: the file on disk was never read, or is damaged in place
    bool said_no_save_ = false;  // the line about a failed save was printed in this game
};

}  // namespace rerador::store
