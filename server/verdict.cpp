#include "verdict.h"

#include "base/version.h"
#include "play.h"
#include "store/printable.h"

namespace rerador::server {

namespace {

constexpr std::size_t SHOWN_VERSION = 40;  // characters of a file's version in a reason

std::string first_by(const pqxx::row& row)
{
    return "this game was submitted first by " + row[0].as<std::string>() + " on " +
           row[1].as<std::string>();
}

// The game's columns a reason names: the name, the day of its submission.
constexpr char NAME_AND_DAY[] =
    "SELECT coalesce(p.name, g.name), to_char(g.submitted AT TIME ZONE 'UTC', 'YYYY-MM-DD')";

// Drops the claimed game and its job, keeping the verdict.
void refuse(pqxx::transaction_base& t, const Claimed& game, const std::string& reason)
{
    t.exec_params0(
        "INSERT INTO refusals (hash, size, reason, submitted)"
        " SELECT id, size, $2, submitted FROM games WHERE id = $1",
        game.id, reason);
    t.exec_params0("DELETE FROM jobs WHERE game_id = $1", game.id);
    t.exec_params0("DELETE FROM games WHERE id = $1", game.id);
}

// Another key's verified game that is this one with a changed ending (it
// shares this game's telling minute), or that this one carries on from (this
// game shares its telling minute).
std::optional<std::string> changed_ending(pqxx::transaction_base& t, const Claimed& game,
                                          const std::vector<Mark>& marks)
{
    if (marks.empty()) {
        return std::nullopt;
    }
    std::string telling;
    std::string all;  // every mark, in hex, separated by commas
    for (const Mark& m : marks) {
        all += (all.empty() ? "" : ",") + hex(m.hash);
        if (m.last) {
            telling = m.hash;
        }
    }
    const pqxx::binarystring telling_bytes(telling);
    const pqxx::result rows =
        t.exec_params(std::string(NAME_AND_DAY) +
                          " FROM play_marks m JOIN games g ON g.id = m.game_id"
                          " LEFT JOIN players p ON p.id = g.player_id"
                          " WHERE g.status = 'verified' AND g.key_hash <> $1 AND"
                          " ((m.mark = $2 AND $3) OR (m.last AND m.mark IN"
                          " (SELECT decode(h, 'hex') FROM unnest(string_to_array($4, ',')) h)))"
                          " ORDER BY g.submitted LIMIT 1",
                      pqxx::binarystring(game.key_hash), telling_bytes, !telling.empty(), all);
    if (rows.empty()) {
        return std::nullopt;
    }
    return first_by(rows[0]);
}

// The player's best game on the board, if this one is better.
void offer_best(pqxx::transaction_base& t, const char* board, long long player,
                const std::string& id, long long rank_key)
{
    t.exec_params0(
        "INSERT INTO bests (board, player_id, game_id, rank_key, submitted)"
        " SELECT $1, $2, id, $4, submitted FROM games WHERE id = $3"
        " ON CONFLICT (board, player_id) DO UPDATE SET game_id = excluded.game_id,"
        " rank_key = excluded.rank_key, submitted = excluded.submitted"
        " WHERE (excluded.rank_key, excluded.submitted, excluded.game_id)"
        " < (bests.rank_key, bests.submitted, bests.game_id)",
        std::string(board), player, id, rank_key);
}

}  // namespace

std::optional<std::string> other_owner(pqxx::transaction_base& t, const std::string& play,
                                       const std::string& key_hash, bool queued_too)
{
    const pqxx::result rows =
        t.exec_params(std::string(NAME_AND_DAY) +
                          " FROM games g LEFT JOIN players p ON p.id = g.player_id"
                          " WHERE g.play = $1 AND g.key_hash <> $2 AND"
                          " (g.status = 'verified' OR (g.status = 'queued' AND $3))"
                          " ORDER BY g.status = 'verified' DESC, g.submitted LIMIT 1",
                      pqxx::binarystring(play), pqxx::binarystring(key_hash), queued_too);
    if (rows.empty()) {
        return std::nullopt;
    }
    return first_by(rows[0]);
}

void record_refusal(pqxx::transaction_base& t, const std::string& bytes, const std::string& reason)
{
    const pqxx::binarystring file(bytes);
    t.exec_params0(
        "INSERT INTO refusals (hash, size, reason, submitted)"
        " VALUES (encode(sha256($1), 'hex'), octet_length($1), $2, clock_timestamp())",
        file, reason);
}

void write_verdict(pqxx::transaction_base& t, const Claimed& game,
                   const std::optional<replay::Replay>& recording, const Verdict& verdict)
{
    if (verdict.status != Verdict::Status::verified || !recording) {
        refuse(t, game, verdict.reason);
        return;
    }
    const std::string play = play_id(*recording);
    // Another key's game with the same play, verified while this one waited.
    if (const auto owner = other_owner(t, play, game.key_hash, false)) {
        refuse(t, game, *owner);
        return;
    }
    const std::vector<Mark> marks = play_marks(verdict.minutes, verdict.ticks);
    if (const auto owner = changed_ending(t, game, marks)) {
        refuse(t, game, *owner);
        return;
    }
    // The first verified game under a name claims it for its key.
    t.exec_params0(
        "INSERT INTO players (name, key_hash) VALUES ($1, $2) ON CONFLICT (name) DO NOTHING",
        game.name, pqxx::binarystring(game.key_hash));
    const pqxx::row player =
        t.exec_params1("SELECT id, key_hash = $2, removed IS NOT NULL FROM players WHERE name = $1",
                       game.name, pqxx::binarystring(game.key_hash));
    if (!player[1].as<bool>()) {
        refuse(t, game, "the name " + game.name + " belongs to another player");
        return;
    }
    if (player[2].as<bool>()) {
        refuse(t, game, "the player " + game.name + " was removed from the leaderboard");
        return;
    }
    const long long player_id = player[0].as<long long>();
    const auto victory =
        verdict.victory_tick ? std::optional<long long>(*verdict.victory_tick) : std::nullopt;
    // `verified` is when the verdict is written, the last moment before its commit.
    t.exec_params0(
        "UPDATE games SET status = 'verified', player_id = $2, score = $3, ticks = $4,"
        " seconds = $5, victory_ticks = $6, play = $7, version = $8,"
        " verified = clock_timestamp() WHERE id = $1",
        game.id, player_id, verdict.score, static_cast<long long>(verdict.ticks), verdict.seconds,
        victory, pqxx::binarystring(play), recording->game_version);
    for (const Mark& m : marks) {
        t.exec_params0("INSERT INTO play_marks (mark, game_id, last) VALUES ($1, $2, $3)",
                       pqxx::binarystring(m.hash), game.id, m.last);
    }
    offer_best(t, "score", player_id, game.id, -static_cast<long long>(verdict.score));
    if (victory) {
        offer_best(t, "victory", player_id, game.id, *victory);
    }
    t.exec_params0("DELETE FROM jobs WHERE game_id = $1", game.id);
}

std::string version_refusal(const std::string& version)
{
    return "the game was made with version " + store::printable(version, SHOWN_VERSION) +
           "; this server runs the rules of version " + PROGRAM_VERSION;
}

}  // namespace rerador::server
