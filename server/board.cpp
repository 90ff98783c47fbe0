#include "board.h"

#include "world/tuning.h"

namespace rerador::server {

namespace {

constexpr char ISO_UTC[] = R"(to_char(%s AT TIME ZONE 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS"Z"'))";

std::string iso(const char* column)
{
    char text[160];
    std::snprintf(text, sizeof text, ISO_UTC, column);
    return text;
}

// Each player's best verified game on a board, ranked: place, game id.
// Ties go to the game submitted first.
std::string ranked(Board board)
{
    const std::string better =
        board == Board::score ? "score DESC, submitted, id" : "victory_ticks, submitted, id";
    const std::string only = board == Board::score ? "" : " AND victory_ticks IS NOT NULL";
    return "WITH best AS (SELECT DISTINCT ON (player_id) * FROM games WHERE status = 'verified'" +
           only + " ORDER BY player_id, " + better +
           "), ranked AS (SELECT best.*, row_number() OVER (ORDER BY " + better +
           ") AS place FROM best) ";
}

}  // namespace

std::vector<Entry> read_board(pqxx::connection& connection, Board board, int most)
{
    const std::string ticks = board == Board::score ? "r.ticks" : "r.victory_ticks";
    pqxx::read_transaction t(connection);
    const pqxx::result rows = t.exec_params(
        ranked(board) + "SELECT r.place, p.name, r.score, " + ticks + ", r.seconds, " +
            iso("r.submitted") +
            ", r.id FROM ranked r JOIN players p ON p.id = r.player_id ORDER BY r.place LIMIT $1",
        most);
    std::vector<Entry> entries;
    for (const pqxx::row& row : rows) {
        Entry e;
        e.place = row[0].as<long long>();
        e.name = row[1].as<std::string>();
        e.score = row[2].as<long long>();
        e.ticks = row[3].as<long long>();
        // The victory board times the run to the box, not the whole game.
        e.seconds = board == Board::score ? row[4].as<long long>() : e.ticks / TICKS_PER_SECOND;
        e.date = row[5].as<std::string>();
        e.game = row[6].as<std::string>();
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<GameRecord> read_game(pqxx::connection& connection, const std::string& id)
{
    pqxx::read_transaction t(connection);
    const pqxx::result rows =
        t.exec_params("SELECT g.id, g.status, p.name, " + iso("g.submitted") +
                          ", coalesce(g.reason, ''), g.score, g.ticks, g.seconds, g.victory_ticks"
                          " FROM games g JOIN players p ON p.id = g.player_id WHERE g.id = $1",
                      id);
    if (rows.empty()) {
        return std::nullopt;
    }
    const pqxx::row row = rows[0];
    GameRecord g;
    g.id = row[0].as<std::string>();
    g.status = row[1].as<std::string>();
    g.name = row[2].as<std::string>();
    g.submitted = row[3].as<std::string>();
    g.reason = row[4].as<std::string>();
    if (g.status != "verified") {
        return g;
    }
    g.score = row[5].as<long long>();
    g.ticks = row[6].as<long long>();
    g.seconds = row[7].as<long long>();
    if (!row[8].is_null()) {
        g.victory_ticks = row[8].as<long long>();
    }
    for (Board board : {Board::score, Board::victory}) {
        const pqxx::result place =
            t.exec_params(ranked(board) + "SELECT place FROM ranked WHERE id = $1", id);
        if (!place.empty()) {
            (board == Board::score ? g.score_place : g.victory_place) = place[0][0].as<long long>();
        }
    }
    return g;
}

std::optional<std::string> read_replay(pqxx::connection& connection, const std::string& id)
{
    pqxx::read_transaction t(connection);
    const pqxx::result rows = t.exec_params("SELECT replay FROM games WHERE id = $1", id);
    if (rows.empty()) {
        return std::nullopt;
    }
    return pqxx::binarystring(rows[0][0]).str();
}

}  // namespace rerador::server
