// What the leaderboard's client (`rerador --submit`) and its server agree
// on: the paths, the headers, what a name, a key and a game's id look like,
// the statuses of a game and the HTTP statuses the server answers with. Both
// sides include this one header, so that neither can drift from the other.
#pragma once

#include <cstddef>
#include <string_view>

namespace rerador::protocol {

// POST a replay file's bytes here, with the two headers below: 202 with
// {"id": ID, "status": STATUS} when the game is taken (or this player's same
// play was taken before); 409 with {"error": REASON} when its play is another
// player's game.
constexpr char GAMES_PATH[] = "/api/v1/games";
// GET GAMES_PATH/ID: the game's status, and its figures once verified.
// GET BOARD_PATH/score and BOARD_PATH/victory: the boards' first places.
constexpr char BOARD_PATH[] = "/api/v1/boards";
// GET GAME_PAGE_PATH/ID: the game's page; GAME_PAGE_PATH/ID/replay its file
// (a verified game's only).
constexpr char GAME_PAGE_PATH[] = "/games";
// GET BOARD_PAGE_PATH/score and BOARD_PAGE_PATH/victory: a board's pages.
constexpr char BOARD_PAGE_PATH[] = "/boards";
// GET PLAYER_PAGE_PATH/NAME (the name percent-encoded): a player's page.
constexpr char PLAYER_PAGE_PATH[] = "/players";

// The player's name, taken as sent: 1 to NAME_LONGEST printable ASCII
// characters, no space first or last.
constexpr char NAME_HEADER[] = "X-Rerador-Name";
// The player's key: KEY_BYTES random bytes as lowercase hex digits. The
// first key to use a name claims it.
constexpr char KEY_HEADER[] = "X-Rerador-Key";

constexpr std::size_t NAME_LONGEST = 16;               // characters
constexpr std::size_t KEY_BYTES = 32;                  // random bytes in a key
constexpr std::size_t KEY_HEX_DIGITS = 2 * KEY_BYTES;  // as it is sent
constexpr std::size_t GAME_ID_SHORTEST = 16;           // hex digits
constexpr std::size_t GAME_ID_LONGEST = 64;            // hex digits: a SHA-256

// A game's status, as the JSON "status" field gives it.
constexpr char QUEUED[] = "queued";
constexpr char VERIFIED[] = "verified";
constexpr char REFUSED[] = "refused";
constexpr char REMOVED[] = "removed";  // taken off every board by the operator

// The HTTP statuses the server answers with.
enum HttpStatus : long {
    HTTP_OK = 200,
    HTTP_ACCEPTED = 202,
    HTTP_NOT_MODIFIED = 304,
    HTTP_BAD_REQUEST = 400,
    HTTP_FORBIDDEN = 403,
    HTTP_NOT_FOUND = 404,
    HTTP_CONFLICT = 409,
    HTTP_TOO_LARGE = 413,
    HTTP_TOO_MANY = 429,
    HTTP_SERVER_ERROR = 500,
    HTTP_UNAVAILABLE = 503,
};

constexpr bool is_printable_ascii(char c)
{
    return c >= 0x20 && c <= 0x7e;
}

constexpr bool is_lower_hex(std::string_view text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// A name the leaderboard takes.
constexpr bool is_valid_name(std::string_view name)
{
    if (name.empty() || name.size() > NAME_LONGEST || name.front() == ' ' || name.back() == ' ') {
        return false;
    }
    for (const char c : name) {
        if (!is_printable_ascii(c)) {
            return false;
        }
    }
    return true;
}

// A key as it is sent.
constexpr bool is_valid_key(std::string_view key)
{
    return key.size() == KEY_HEX_DIGITS && is_lower_hex(key);
}

// A game's id as the server gives it.
constexpr bool is_valid_game_id(std::string_view id)
{
    return id.size() >= GAME_ID_SHORTEST && id.size() <= GAME_ID_LONGEST && is_lower_hex(id);
}

}  // namespace rerador::protocol
