#include "best_games.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "base/decimal.h"
#include "store/safe_file.h"

namespace rerador::best {

namespace {

constexpr char version_prefix[] = "rerador best games ";
constexpr unsigned format_version = 1;
constexpr unsigned largest_version = 999'999'999;
constexpr std::size_t most_version_digits = decimal_digits(largest_version);
constexpr char separator = ' ';

// The words the file uses for the endings, indexed by Ending.
constexpr const char* ending_words[ENDING_COUNT] = {"defeat", "escape", "victory-screen",
                                                    "window-closed"};
// And what `--scores` says of them.
constexpr const char* ending_labels[ENDING_COUNT] = {"defeated", "left", "left at victory",
                                                     "window closed"};
constexpr char victory_word[] = "yes";
constexpr char no_victory_word[] = "no";
constexpr char victory_note[] = " (won)";

// The longest field of each kind, from which the longest line follows.
constexpr std::size_t most_number_digits = std::numeric_limits<std::int32_t>::digits10 + 1;
constexpr std::size_t date_length = sizeof "2026-12-14T12:21:54+0100" - 1;
constexpr std::size_t most_id_length = 40;
constexpr std::size_t longest_word(const char* const (&words)[ENDING_COUNT])
{
    std::size_t longest = 0;
    for (const char* word : words) {
        longest = std::max(longest, std::char_traits<char>::length(word));
    }
    return longest;
}
constexpr std::size_t field_count = 6;
constexpr std::size_t longest_line = 2 * most_number_digits + longest_word(ending_words) +
                                     sizeof victory_word - 1 + date_length + most_id_length +
                                     (field_count - 1) + 1;
constexpr std::size_t longest_version_line = sizeof version_prefix - 1 + most_version_digits + 1;

// A count in [0, INT32_MAX], written in decimal digits only.
bool parse_count(const std::string& text, std::int32_t& value)
{
    const std::optional<std::int32_t> read = read_digits<std::int32_t>(text);
    if (!read) {
        return false;
    }
    value = *read;
    return true;
}

// The two digits at TEXT[AT], within [LOW, HIGH].
bool two_digits_within(const std::string& text, std::size_t at, int low, int high)
{
    return read_digits<int>(std::string_view(text).substr(at, 2), low, high).has_value();
}

// "2026-12-14T12:21:54+0100", each part within its range.
bool valid_date(const std::string& date)
{
    if (date.size() != date_length || !read_digits<int>(std::string_view(date).substr(0, 4)) ||
        date[4] != '-' || date[7] != '-' || date[10] != 'T' || date[13] != ':' || date[16] != ':' ||
        (date[19] != '+' && date[19] != '-')) {
        return false;
    }
    constexpr int last_leap_second = 60;
    return two_digits_within(date, 5, 1, 12) && two_digits_within(date, 8, 1, 31) &&
           two_digits_within(date, 11, 0, 23) && two_digits_within(date, 14, 0, 59) &&
           two_digits_within(date, 17, 0, last_leap_second) && two_digits_within(date, 20, 0, 23) &&
           two_digits_within(date, 22, 0, 59);
}

bool valid_id(const std::string& id)
{
    return !id.empty() && id.size() <= most_id_length &&
           std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                      c == '-';
           });
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == separator) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// One game's line, without its newline; WHY names the first wrong field.
bool parse_game(const std::string& line, Game& game, std::string& why)
{
    const std::vector<std::string> fields = split(line);
    if (fields.size() != field_count) {
        why = std::to_string(fields.size()) + " fields instead of " + std::to_string(field_count);
        return false;
    }
    if (!parse_count(fields[0], game.score) || !parse_count(fields[1], game.seconds)) {
        why = "a score or a time that is not a count";
        return false;
    }
    const auto ending = std::find_if(std::begin(ending_words), std::end(ending_words),
                                     [&](const char* word) { return fields[2] == word; });
    if (ending == std::end(ending_words)) {
        why = "an unknown ending";
        return false;
    }
    game.ending = static_cast<Ending>(ending - std::begin(ending_words));
    if (fields[3] != victory_word && fields[3] != no_victory_word) {
        why = "a victory that is neither yes nor no";
        return false;
    }
    game.victory = fields[3] == victory_word;
    game.date = fields[4];
    game.id = fields[5];
    if (!valid_date(game.date) || !valid_id(game.id)) {
        why = "a date or an id out of form";
        return false;
    }
    return true;
}

// The format number of the first line, or 0 when it is not a version line.
unsigned parse_version(const std::string& line)
{
    const std::size_t prefix_length = sizeof version_prefix - 1;
    if (line.compare(0, prefix_length, version_prefix) != 0) {
        return 0;
    }
    const std::string number = line.substr(prefix_length);
    return read_decimal<unsigned>(number, 1, largest_version).value_or(0);
}

// Where a game of SCORE goes among GAMES ranked best first: after every game
// with at least its score, so that of two equal scores the earlier stays first.
std::size_t rank_of(const std::vector<Game>& games, std::int32_t score)
{
    return static_cast<std::size_t>(
        std::find_if(games.begin(), games.end(), [&](const Game& g) { return g.score < score; }) -
        games.begin());
}

// A file made when more games were kept gives up its worst ones.
void keep_best(std::vector<Game>& games, std::size_t kept)
{
    if (games.size() > kept) {
        games.resize(kept);
    }
}

// The file's games when it can be read; a damaged file moved aside (a fresh
// table then); false, with a note, when the games cannot be known.
bool load(const std::string& path, std::size_t kept, std::vector<Game>& games,
          std::vector<std::string>& notes)
{
    games.clear();
    std::string text;
    std::string error;
    std::string why;
    switch (store::read_file(path, read_limit(kept), text, error)) {
        case store::ReadResult::missing:
            return true;
        case store::ReadResult::failed:
            notes.push_back(error);
            return false;
        case store::ReadResult::too_large:
            why = "larger than " + std::to_string(read_limit(kept)) + " bytes";
            break;
        case store::ReadResult::ok:
            switch (parse(text, games, why)) {
                case Parsed::ok:
                    keep_best(games, kept);
                    return true;
                case Parsed::newer:
                    notes.push_back(path + " was written by a newer version of the game (" + why +
                                    "); it is left as it is");
                    return false;
                case Parsed::damaged:
                    break;
            }
            break;
    }
    games.clear();
    const std::string aside = store::move_aside(path, error);
    if (aside.empty()) {
        notes.push_back(path + " cannot be read as the best games (" + why + ") and " + error);
        return false;
    }
    notes.push_back(path + " cannot be read as the best games (" + why + "); moved it to " + aside +
                    ", a fresh table starts");
    return true;
}

// The games of a file that reads whole, or of no file; changing nothing.
bool read_as_is(const std::string& path, std::size_t kept, std::vector<Game>& games)
{
    std::string text;
    std::string error;
    games.clear();
    const store::ReadResult read = store::read_file(path, read_limit(kept), text, error);
    if (read == store::ReadResult::ok && parse(text, games, error) == Parsed::ok) {
        keep_best(games, kept);
        return true;
    }
    games.clear();
    return read == store::ReadResult::missing;
}

// Whether the file holds the game ID: after a failed write, which failed
// before the rename (the old file) or after it (the new one).
bool holds(const std::string& path, std::size_t kept, const std::string& id)
{
    std::vector<Game> games;
    return read_as_is(path, kept, games) &&
           std::any_of(games.begin(), games.end(), [&](const Game& g) { return g.id == id; });
}

// The folder made if missing and its lock held, or a note why not.
bool enter(const std::string& folder, std::vector<std::string>& notes,
           std::unique_ptr<store::FileLock>& lock)
{
    std::string error;
    if (!store::make_folders(folder, error)) {
        notes.push_back(error);
        return false;
    }
    lock = std::make_unique<store::FileLock>(folder + "/" + lock_file);
    if (!lock->held()) {
        notes.push_back(lock->error());
        return false;
    }
    return true;
}

// record() but for the last note's ending.
Recorded record_locked(const Game& game, const std::string& folder, std::vector<std::string>& notes,
                       std::size_t kept)
{
    Recorded recorded;
    std::unique_ptr<store::FileLock> lock;
    std::vector<Game> games;
    const std::string path = folder + "/" + table_file;
    if (!enter(folder, notes, lock)) {
        return recorded;
    }
    store::remove_leftovers(path);
    if (!load(path, kept, games, notes)) {
        return recorded;
    }
    // In at its rank, unless the file is full of better games.
    const std::size_t rank = rank_of(games, game.score);
    if (rank < kept) {
        std::vector<Game> updated = games;
        updated.insert(updated.begin() + static_cast<std::ptrdiff_t>(rank), game);
        if (updated.size() > kept) {
            updated.pop_back();
        }
        std::string error;
        recorded.kept = store::write_file_atomically(path, format(updated), error) ||
                        holds(path, kept, game.id);
        if (!error.empty()) {
            notes.push_back(error);
        }
        if (recorded.kept) {
            games = std::move(updated);
            recorded.place = rank < table_size ? rank + 1 : 0;
        }
    }
    recorded.any_best = !games.empty();
    recorded.best_score = games.empty() ? 0 : games.front().score;
    return recorded;
}

// Text padded to WIDTH, on the left for numbers, on the right for words.
std::string padded(const std::string& text, std::size_t width, bool number)
{
    const std::string pad(width > text.size() ? width - text.size() : 0, ' ');
    return number ? pad + text : text + pad;
}

}  // namespace

std::string new_game_id()
{
    static unsigned games_in_process = 0;
    ++games_in_process;
    return store::now_text("%Y%m%dT%H%M%S", true) + "-" +
           std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(games_in_process);
}

std::string now_date()
{
    return store::now_text("%Y-%m-%dT%H:%M:%S%z", false);
}

std::size_t read_limit(std::size_t kept)
{
    return longest_version_line + kept * longest_line;
}

std::string format(const std::vector<Game>& games)
{
    std::string text = version_prefix + std::to_string(format_version) + "\n";
    for (const Game& g : games) {
        text += std::to_string(g.score) + separator + std::to_string(g.seconds) + separator +
                ending_words[static_cast<std::size_t>(g.ending)] + separator +
                (g.victory ? victory_word : no_victory_word) + separator + g.date + separator +
                g.id + "\n";
    }
    return text;
}

Parsed parse(const std::string& text, std::vector<Game>& games, std::string& why)
{
    games.clear();
    if (text.empty()) {
        why = "empty";
        return Parsed::damaged;
    }
    if (text.back() != '\n') {
        why = "cut short in a line";
        return Parsed::damaged;
    }
    // The version line, then one game a line.
    std::size_t start = text.find('\n') + 1;
    const unsigned version = parse_version(text.substr(0, start - 1));
    if (version == 0) {
        why = "no version line";
        return Parsed::damaged;
    }
    if (version > format_version) {
        why = "format " + std::to_string(version);
        return Parsed::newer;
    }
    for (std::size_t line_number = 2; start < text.size(); ++line_number) {
        const std::size_t end = text.find('\n', start);
        Game game;
        if (!parse_game(text.substr(start, end - start), game, why)) {
            why = "line " + std::to_string(line_number) + ": " + why;
            games.clear();
            return Parsed::damaged;
        }
        games.push_back(game);
        start = end + 1;
    }
    // A file put in order by hand keeps its order among equal scores.
    std::stable_sort(games.begin(), games.end(),
                     [](const Game& a, const Game& b) { return a.score > b.score; });
    return Parsed::ok;
}

Recorded record(const Game& game, const std::string& folder, std::vector<std::string>& notes,
                std::size_t kept)
{
    const std::size_t notes_before = notes.size();
    const Recorded recorded = record_locked(game, folder, notes, kept);
    if (!recorded.kept && notes.size() > notes_before) {
        notes.back() += "; this game is not recorded";
    }
    return recorded;
}

bool read_games(const std::string& folder, std::vector<Game>& games,
                std::vector<std::string>& notes)
{
    // A file that reads whole needs no lock: it is only ever replaced whole.
    const std::string path = folder + "/" + table_file;
    if (!folder.empty() && read_as_is(path, default_kept, games)) {
        return true;
    }
    std::unique_ptr<store::FileLock> lock;
    return enter(folder, notes, lock) && load(path, default_kept, games, notes);
}

bool table_ids(const std::string& folder, std::vector<std::string>& ids)
{
    std::vector<Game> games;
    ids.clear();
    if (!read_as_is(folder + "/" + table_file, default_kept, games)) {
        return false;
    }
    for (std::size_t i = 0; i < games.size() && i < table_size; ++i) {
        ids.push_back(games[i].id);
    }
    return true;
}

std::string table_text(const std::vector<Game>& games)
{
    if (games.empty()) {
        return "No games recorded yet.\n";
    }
    // Each column as wide as its widest cell, the heading included.
    const std::vector<std::string> heading = {"Place", "Score", "Seconds", "Ended", "Date"};
    std::vector<std::vector<std::string>> rows = {heading};
    for (std::size_t i = 0; i < games.size() && i < table_size; ++i) {
        const Game& g = games[i];
        std::string ended = ending_labels[static_cast<std::size_t>(g.ending)];
        if (g.victory && g.ending != Ending::victory_leave) {
            ended += victory_note;
        }
        // "2026-12-14T12:21:54+0100" shown as "2026-12-14 12:21".
        constexpr std::size_t day_length = 10;
        constexpr std::size_t minute_length = 5;
        const std::string date =
            g.date.substr(0, day_length) + " " + g.date.substr(day_length + 1, minute_length);
        rows.push_back({std::to_string(i + 1), std::to_string(g.score), std::to_string(g.seconds),
                        ended, date});
    }
    std::vector<std::size_t> widths(heading.size(), 0);
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    constexpr std::size_t number_columns = 3;  // place, score, seconds
    const std::string gap = "  ";
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const bool last = c + 1 == row.size();
            line += last ? row[c] : padded(row[c], widths[c], c < number_columns) + gap;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace rerador::best
