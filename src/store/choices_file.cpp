/*
 * Keeps a list of named two-way choices as a small text file in the configuration folder. The
 * names, their two words and the may-be-missing marks are parallel vectors, and a caller's values
 * follow the same order; format and parse both work from them. load also decides, through
 * may_write_, whether later saves may touch the file. Choices are added before load, since parse
 * takes an unknown name for damage.
 */
#include "choices_file.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "safe_file.h"

namespace rerador::store {

namespace {

// A larger file comes back as too_large, which load handles like a damaged one.
constexpr std::size_t MAX_FILE_BYTES = 4096;  // far beyond what such a file ever holds

}  // namespace

// The sizes are read from names_, not from the parameter, which has been moved from by then. This
// relies on names_ being declared before the word lists.
ChoicesFile::ChoicesFile(std::string file_name, std::string header, std::string what,
                         std::vector<std::string> names)
    : file_name_(std::move(file_name)),
      header_(std::move(header)),
      what_(std::move(what)),
      names_(std::move(names)),
      off_words_(names_.size(), "off"),
      on_words_(names_.size(), "on"),
      may_be_missing_(names_.size(), false)
{
}

// Appends to all four vectors, which must stay equally long because one index serves them all. The
// words must hold no spaces, since parse splits each line at them.
void ChoicesFile::add_choice(std::string name, std::string off, std::string on)
{
    names_.push_back(std::move(name));
    off_words_.push_back(std::move(off));
    on_words_.push_back(std::move(on));
    may_be_missing_.push_back(true);
}

std::string ChoicesFile::path() const
{
    const std::string folder = config_folder();
    // An empty folder has to give an empty path; joined as usual, it would name a file in the root
    // folder.
    return folder.empty() ? std::string() : folder + "/" + file_name_;
}

std::string ChoicesFile::format(const std::vector<bool>& values) const
{
    std::string text = header_ + "\n";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // A value the caller did not supply is written as its off word.
        text += names_[i] + " " + (i < values.size() && values[i] ? on_words_[i] : off_words_[i]) +
                "\n";
    }
    return text;
}

bool ChoicesFile::parse(const std::string& text, std::vector<bool>& values) const
{
    // Works on a copy, so a bad line halfway leaves the caller's values alone. Starting from those
    // values lets an added choice that the file omits keep its own.
    std::vector<bool> read(values);
    read.resize(names_.size(), false);
    std::vector<bool> seen(names_.size(), false);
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
        std::size_t i = 0;
        while (i < names_.size() && names_[i] != name) {
            ++i;
        }
        // The unknown name is tested first, as the index would otherwise be past the end. A
        // repeated name is refused even with the same value.
        if (i == names_.size() || seen[i] || (value != on_words_[i] && value != off_words_[i])) {
            return false;
        }
        seen[i] = true;
        read[i] = value == on_words_[i];
    }
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (!seen[i] && !may_be_missing_[i]) {
            return false;
        }
    }
    values = read;
    return true;
}

void ChoicesFile::load(std::vector<bool>& values)
{
    may_write_ = true;
    said_no_save_ = false;
    const std::string where = path();
    if (where.empty()) {
        return;
    }
    std::string text, error;
    switch (read_file(where, MAX_FILE_BYTES, text, error)) {
        case ReadResult::missing:
            return;
        case ReadResult::ok:
            // A failed parse leaves the defaults in place, so the cases below need not restore
            // them.
            if (parse(text, values)) {
                return;
            }
            break;
        case ReadResult::too_large:
            break;
        case ReadResult::failed:
            // Never read, so never written over: the player's own choices may be in it.
            may_write_ = false;
            std::fprintf(stderr,
                         "rerador: cannot read the %s %s (%s); using the defaults, and choices "
                         "made in this game cannot be remembered\n",
                         what_.c_str(), where.c_str(), error.c_str());
            return;
    }
    // Once the damaged file is renamed its path is free, and may_write_ stays true for the next
    // save.
    const std::string aside = move_aside(where, error);
    if (aside.empty()) {
        may_write_ = false;
        std::fprintf(stderr,
                     "rerador: the %s %s are damaged and cannot be moved aside (%s); using the "
                     "defaults\n",
                     what_.c_str(), where.c_str(), error.c_str());
    } else {
        std::fprintf(stderr,
                     "rerador: the %s %s were damaged and are kept as %s; using the defaults\n",
                     what_.c_str(), where.c_str(), aside.c_str());
    }
}

void ChoicesFile::save(const std::vector<bool>& values)
{
    const std::string where = path();
    if (where.empty() || !may_write_) {
        return;
    }
    remove_leftovers(where);  // of games killed while saving it
    std::string error;
    // The folder must exist first, because the new file is created beside the target. If that
    // fails nothing is written, and the error tells of the folder.
    if (make_folders(config_folder(), error) &&
        write_file_atomically(where, format(values), error)) {
        return;
    }
    // The same failure comes back at every press (a full disk): said once.
    if (!said_no_save_) {
        said_no_save_ = true;
        std::fprintf(stderr, "rerador: cannot save the %s to %s (%s)\n", what_.c_str(),
                     where.c_str(), error.c_str());
    }
}

}  // namespace rerador::store
