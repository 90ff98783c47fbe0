// The player's best games: what is kept of each finished game, the text file
// that keeps them beside the player's other files, and the table of the ten
// best that the end screens and `rerador --scores` show.
//
// The file, "best-games.txt", is text a person can read:
//
//   rerador best games 1
//   4211 95 escape no 2026-12-14T12:21:54+0100 20261214T111954-4242-1
//
// then one game a line, best first: score, seconds played, how it ended,
// whether the victory was reached, when it ended (local time) and its id.
// Every later format keeps the first line's form, "rerador best games N", and
// reads format 1 by these rules. A file of a later format than this code knows
// is left as it is: the game is then not recorded, and the reason given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ending.h"

namespace rerador::best {

struct Game {
    std::int32_t score = 0;    // [0, INT32_MAX]
    std::int32_t seconds = 0;  // seconds played, as the end screen shows them [0, INT32_MAX]
    Ending ending = Ending::defeat;
    bool victory = false;  // the victory screen had been reached
    std::string date;      // when it ended, local time, as now_date() gives it
    std::string id;        // its stable name, for the files kept beside the table
                           // (a safe file name: a file holding any other is damaged)
};

constexpr std::size_t table_size = 10;     // the best games shown
constexpr std::size_t default_kept = 100;  // the most games the file keeps

// Files in a folder of the player's data.
constexpr char table_file[] = "best-games.txt";
constexpr char lock_file[] = "best-games.lock";

// A new game's id: its start time (UTC), the process and a count of the
// process's games, e.g. "20261214T111954-4242-1".
std::string new_game_id();
// Now, local time, in the form the file keeps: "2026-12-14T12:21:54+0100".
std::string now_date();

// The file's text, and back. A file read whole and valid gives `ok` and its
// games best first; `newer` is a later format this code cannot read; WHY says
// in a few words what is wrong with a damaged one.
std::string format(const std::vector<Game>& games);
enum class Parsed { ok, damaged, newer };
Parsed parse(const std::string& text, std::vector<Game>& games, std::string& why);
// The most bytes a file of KEPT games takes; a larger one is damaged.
std::size_t read_limit(std::size_t kept);

struct Recorded {
    bool kept = false;      // the file now holds the game
    std::size_t place = 0;  // [1, table_size] when it entered the table, else 0
    bool any_best = false;  // the file holds a game, so there is a best score
    std::int32_t best_score = 0;
};
// Adds GAME to the file in FOLDER (created if missing), under the lock that
// every game takes. Each thing that went wrong adds one line to NOTES; a file
// that cannot be read as the table is moved aside and a fresh one started.
Recorded record(const Game& game, const std::string& folder, std::vector<std::string>& notes,
                std::size_t kept = default_kept);

// The games in FOLDER's file, best first, with a damaged file moved aside as
// record() does. False, with NOTES, when they cannot be known.
bool read_games(const std::string& folder, std::vector<Game>& games,
                std::vector<std::string>& notes);

// The ids of the games in the table, best first, changing nothing. False
// when the file cannot be read as the table: then nothing is known of it.
bool table_ids(const std::string& folder, std::vector<std::string>& ids);

// The table as aligned text: place, score, seconds, how it ended and the date;
// a line saying so when there are no games.
std::string table_text(const std::vector<Game>& games);

}  // namespace rerador::best
