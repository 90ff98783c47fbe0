/*
 * Answers the read side of the leaderboard from PostgreSQL: pages of a board, one game, one player
 * with the newest games, and the bytes of a replay. The SQL is put together from shared pieces, so
 * a game has the same columns whether it is found by its id or through its player, and game_from
 * turns such a row into a GameRecord by position. A read function opens a read-only transaction on
 * the caller's connection and lets it end uncommitted, since there is nothing to save. Database
 * errors reach the caller as pqxx exceptions; an empty optional means that nothing matched.
 */
#include "board.h"

#include "protocol/leaderboard.h"
#include "world/tuning.h"

namespace rerador::server {

namespace {

// The double quotes make T and Z literal text for to_char. Converting to UTC first is what makes
// the final Z true, whatever time zone the database session uses.
constexpr char ISO_UTC[] = R"(to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'))";

// The column goes into the query as plain text, so it must be a name written in the code, never a
// value from a request. A NULL timestamp stays NULL, so a column that may be NULL needs a coalesce
// around this before it is read as a string.
std::string iso(const char* column)
{
    // The pattern itself takes about 60 characters, which leaves some 100 for the column; snprintf
    // would cut off a longer one and leave broken SQL.
    char text[160];
    std::snprintf(text, sizeof text, ISO_UTC, column);
    return text;
}

// The place of the entry `b` (a row of bests): the entries in the blocks of
// rank_keys before its block, those with a lower rank_key in its block, and
// those tied with it and submitted before it.
const std::string PLACE =
    "1 + (SELECT coalesce(sum(players), 0) FROM board_blocks"
    "     WHERE board = b.board AND block < b.rank_key >> 10)"
    " + (SELECT coalesce(sum(players), 0) FROM board_counts"
    "     WHERE board = b.board AND rank_key >= b.rank_key >> 10 << 10 AND rank_key < b.rank_key)"
    " + (SELECT count(*) FROM bests o WHERE o.board = b.board AND o.rank_key = b.rank_key"
    "     AND (o.submitted, o.game_id) < (b.submitted, b.game_id))";

// A game's columns, for game_from: id, status, name, submitted, reason,
// removed, version, score, ticks, seconds, victory_ticks, score place,
// victory place. `g` is the game, `p` its player (if any), `r` its removal.
const std::string GAME_COLUMNS =
    "g.id, g.status, coalesce(p.name, g.name), " + iso("g.submitted") +
    ", coalesce(r.reason, ''), coalesce(" + iso("r.removed") +
    ", ''), coalesce(g.version, ''), g.score, g.ticks, g.seconds, g.victory_ticks,"
    " (SELECT " +
    PLACE +
    " FROM bests b WHERE b.game_id = g.id AND b.board = 'score'),"
    " (SELECT " +
    PLACE + " FROM bests b WHERE b.game_id = g.id AND b.board = 'victory')";
// Left joins keep a game that has no player or no removal; inner joins would drop its row and
// read_game would not find it.
const std::string GAME_TABLES =
    " FROM games g LEFT JOIN players p ON p.id = g.player_id"
    " LEFT JOIN removals r ON r.id = g.removal";

// Keeps NULL apart from 0: as<long long>() throws on NULL, and a missing place must not become a
// number.
std::optional<long long> maybe(const pqxx::field& f)
{
    return f.is_null() ? std::nullopt : std::optional<long long>(f.as<long long>());
}

GameRecord game_from(const pqxx::row& row)
{
    GameRecord g;
    g.id = row[0].as<std::string>();
    g.status = row[1].as<std::string>();
    g.name = row[2].as<std::string>();
    g.submitted = row[3].as<std::string>();
    g.reason = row[4].as<std::string>();
    g.removed = row[5].as<std::string>();
    g.version = row[6].as<std::string>();
    // Score, ticks and seconds are read below without a check for NULL, so a queued game leaves
    // here with the zeros and empty optionals that GameRecord starts with.
    if (g.status == protocol::QUEUED) {
        return g;
    }
    g.score = row[7].as<long long>();
    g.ticks = row[8].as<long long>();
    g.seconds = row[9].as<long long>();
    g.victory_ticks = maybe(row[10]);
    g.score_place = maybe(row[11]);
    g.victory_place = maybe(row[12]);
    return g;
}

}  // namespace

// The same word is compared with bests.board and used in URLs. A third Board value would come out
// as "victory" until it gets a case here.
const char* board_name(Board board)
{
    return board == Board::score ? "score" : "victory";
}

// The outer query sorts again because a join does not promise to keep the order of the page. With
// submitted and game_id breaking ties, the order is fixed and neighbouring pages of an unchanged
// board do not overlap. A `first` below 1 would give a negative OFFSET, which PostgreSQL rejects.
std::vector<Entry> read_board(pqxx::connection& connection, Board board, long long first, int most)
{
    pqxx::read_transaction t(connection);
    const pqxx::result rows = t.exec_params(
        // The page's entries from the board's index alone, then their games.
        "WITH page AS MATERIALIZED (SELECT player_id, game_id, rank_key, submitted FROM bests"
        " WHERE board = $1 ORDER BY rank_key, submitted, game_id OFFSET $2 LIMIT $3)"
        " SELECT p.name, g.score, g.ticks, g.victory_ticks, g.seconds, " +
            iso("g.submitted") +
            ", g.id, coalesce(g.version, '') FROM page b JOIN games g ON g.id = b.game_id"
            " JOIN players p ON p.id = b.player_id ORDER BY b.rank_key, b.submitted, b.game_id",
        board_name(board), first - 1, most);
    std::vector<Entry> entries;
    for (const pqxx::row& row : rows) {
        Entry e;
        // The size before the push is the row's offset in the page: with first = 101 the first row
        // gets place 101 and the third 103.
        e.place = first + static_cast<long long>(entries.size());
        e.name = row[0].as<std::string>();
        e.score = row[1].as<long long>();
        // The victory board times the run to the box, not the whole game.
        e.ticks = board == Board::score ? row[2].as<long long>() : row[3].as<long long>();
        // Whole seconds, rounded down, from the e.ticks chosen just above.
        e.seconds = board == Board::score ? row[4].as<long long>() : e.ticks / TICKS_PER_SECOND;
        e.date = row[5].as<std::string>();
        e.game = row[6].as<std::string>();
        e.version = row[7].as<std::string>();
        entries.push_back(std::move(e));
    }
    return entries;
}

// The games are searched first, so an existing game wins over a refusal recorded under the same
// hash.
std::optional<GameRecord> read_game(pqxx::connection& connection, const std::string& id)
{
    pqxx::read_transaction t(connection);
    const pqxx::result rows =
        t.exec_params("SELECT " + GAME_COLUMNS + GAME_TABLES + " WHERE g.id = $1", id);
    if (!rows.empty()) {
        return game_from(rows[0]);
    }
    const pqxx::result refused = t.exec_params("SELECT " + iso("submitted") +
                                                   ", reason FROM refusals WHERE hash = $1"
                                                   " ORDER BY refused DESC LIMIT 1",
                                               id);
    if (refused.empty()) {
        return std::nullopt;
    }
    GameRecord g;
    g.id = id;
    g.status = protocol::REFUSED;
    g.submitted = refused[0][0].as<std::string>();
    g.reason = refused[0][1].as<std::string>();
    return g;
}

// The name only finds the player; the games are then fetched by the player's numeric id. The count
// has no limit but the list has: 250 games give games = 250 and 100 records in newest.
std::optional<PlayerRecord> read_player(pqxx::connection& connection, const std::string& name)
{
    pqxx::read_transaction t(connection);
    const pqxx::result player =
        t.exec_params("SELECT id, " + iso("created") + ", coalesce(" + iso("removed") +
                          ", ''), (SELECT count(*) FROM games WHERE player_id = players.id)"
                          " FROM players WHERE name = $1",
                      name);
    if (player.empty()) {
        return std::nullopt;
    }
    PlayerRecord p;
    p.name = name;
    p.since = player[0][1].as<std::string>();
    p.removed = player[0][2].as<std::string>();
    p.games = player[0][3].as<long long>();
    const pqxx::result games =
        t.exec_params("SELECT " + GAME_COLUMNS + GAME_TABLES +
                          " WHERE g.player_id = $1 ORDER BY g.submitted DESC LIMIT $2",
                      player[0][0].as<long long>(), BOARD_LENGTH);
    for (const pqxx::row& row : games) {
        p.newest.push_back(game_from(row));
    }
    return p;
}

std::optional<std::string> read_replay(pqxx::connection& connection, const std::string& id)
{
    pqxx::read_transaction t(connection);
    const pqxx::result rows = t.exec_params(
        "SELECT replay FROM games WHERE id = $1 AND status = 'verified' AND replay IS NOT NULL",
        id);
    if (rows.empty()) {
        return std::nullopt;
    }
    // str() copies by length, so zero bytes inside the replay survive.
    return pqxx::binarystring(rows[0][0]).str();
}

}  // namespace rerador::server
