// The two boards, a game's record and a player's, read from the verified
// games and each player's best per board (the `bests` table, kept in the
// boards' order), so that a page of a board and a place are index reads.
#pragma once

#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <vector>

namespace rerador::server {

enum class Board { score, victory };

// The board's name in the database and in the paths: "score" or "victory".
const char* board_name(Board board);

// One line of a board: a player's best game on it.
struct Entry {
    long long place = 0;
    std::string name;
    long long score = 0;
    long long ticks = 0;  // on the victory board: from the start to the victory box
    long long seconds = 0;
    std::string date;  // when the game was submitted, ISO 8601 UTC
    std::string game;
    std::string version;  // the game's version, whose rules verified it
};

// The most entries a page of a board shows.
constexpr int BOARD_LENGTH = 100;

// `most` entries of the board from place `first` (counted from 1): the
// highest score, or the fewest ticks to the victory box; the earlier game
// first on a tie.
std::vector<Entry> read_board(pqxx::connection& connection, Board board, long long first, int most);

struct GameRecord {
    std::string id;
    std::string status;     // queued, verified, refused or removed
    std::string name;       // the player's; as submitted while queued; none when refused
    std::string submitted;  // ISO 8601 UTC
    std::string reason;     // refused: why; removed: the operator's reason, if given
    std::string removed;    // removed: when
    std::string version;    // the game's version line, once verified
    // Verified or removed:
    long long score = 0;
    long long ticks = 0;
    long long seconds = 0;
    std::optional<long long> victory_ticks;
    // Verified, where this game is its player's best on the board:
    std::optional<long long> score_place;
    std::optional<long long> victory_place;
};

// The game of that id, or the latest verdict on a refused file of that hash.
std::optional<GameRecord> read_game(pqxx::connection& connection, const std::string& id);

struct PlayerRecord {
    std::string name;
    std::string since;               // the first verified game's verdict, ISO 8601 UTC
    std::string removed;             // when the operator removed the player, if so
    long long games = 0;             // verified and removed games, all of them
    std::vector<GameRecord> newest;  // the newest, at most BOARD_LENGTH, with their places
};

// The player of that name, if a verified game ever claimed it.
std::optional<PlayerRecord> read_player(pqxx::connection& connection, const std::string& name);

// A verified game's replay file as it was submitted; nothing for any other.
std::optional<std::string> read_replay(pqxx::connection& connection, const std::string& id);

}  // namespace rerador::server
