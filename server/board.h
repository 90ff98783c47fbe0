// The two boards and a game's record, read from the verified runs only.
#pragma once

#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <vector>

namespace rerador::server {

enum class Board { score, victory };

// One line of a board: a player's best game on it.
struct Entry {
    long long place = 0;
    std::string name;
    long long score = 0;
    long long ticks = 0;  // on the victory board: from the start to the victory box
    long long seconds = 0;
    std::string date;  // when the game was submitted, ISO 8601 UTC
    std::string game;
};

// The board's best entries, first place first: the highest score, or the
// fewest ticks to the victory box; the earlier game first on a tie.
std::vector<Entry> read_board(pqxx::connection& connection, Board board, int most);

struct GameRecord {
    std::string id;
    std::string status;
    std::string name;
    std::string submitted;
    std::string reason;  // refused only
    // Verified only:
    long long score = 0;
    long long ticks = 0;
    long long seconds = 0;
    std::optional<long long> victory_ticks;
    std::optional<long long> score_place;  // where this game stands, if it is its player's best
    std::optional<long long> victory_place;
};

std::optional<GameRecord> read_game(pqxx::connection& connection, const std::string& id);

// The replay file as it was submitted.
std::optional<std::string> read_replay(pqxx::connection& connection, const std::string& id);

// The most entries a board shows.
constexpr int BOARD_LENGTH = 100;

}  // namespace rerador::server
