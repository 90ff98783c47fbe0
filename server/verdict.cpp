/*
 * Turns the verdict on a claimed game into rows, inside the caller's transaction, which nothing
 * here commits. write_verdict checks the verdict itself, then the same play under another key, a
 * changed ending and the owner of the name; the first check that fails sends the game to refuse. A
 * game that passes is marked verified, leaves its marks and is offered as its player's best. When
 * a best changes, count_best moves one player between rank_keys, so code that changes bests must
 * call it in the same transaction or the counts drift apart.
 */
#include "verdict.h"

#include <algorithm>

#include "base/version.h"
#include "play.h"
#include "store/printable.h"

namespace rerador::server {

namespace {

constexpr std::size_t SHOWN_VERSION = 40;  // characters of a file's version in a reason

// Reads the columns by position, so the row must come from a query that begins with NAME_AND_DAY.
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
    // Copied from the games row, so it must come before the deletes. The job goes before the game
    // it names.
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
    // The query takes the marks as one text and splits it at the commas, which hex never contains.
    // `telling` stays empty when no mark is the last one.
    for (const Mark& m : marks) {
        all += (all.empty() ? "" : ",") + hex(m.hash);
        if (m.last) {
            telling = m.hash;
        }
    }
    const pqxx::binarystring telling_bytes(telling);
    // Say this game has the marks A, B and C, with C last. An earlier game with C anywhere matches
    // the first half; one whose own last mark is A, B or C matches the second. $3 turns the first
    // half off when this game has no last mark.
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
    const std::string name = board;
    // A returned row means that the player had no best here, so the counts gain an entry and lose
    // none.
    const pqxx::result first = t.exec_params(
        "INSERT INTO bests (board, player_id, game_id, rank_key, submitted)"
        " SELECT $1, $2, id, $4, submitted FROM games WHERE id = $3"
        " ON CONFLICT (board, player_id) DO NOTHING RETURNING 1",
        name, player, id, rank_key);
    if (!first.empty()) {
        count_best(t, board, std::nullopt, rank_key);
        return;
    }
    // Locked, so that the key read here is still the one the UPDATE replaces and the counts give
    // up the right entry.
    const long long before =
        t.exec_params1("SELECT rank_key FROM bests WHERE board = $1 AND player_id = $2 FOR UPDATE",
                       name, player)[0]
            .as<long long>();
    // Compared from left to right: the lower rank_key wins, then the earlier submission, then the
    // lower id. With -650 held, a score of 700 comes as -700 and replaces it; a score of 600 comes
    // as -600, updates nothing and leaves the counts alone.
    const pqxx::result better = t.exec_params(
        "UPDATE bests b SET game_id = g.id, rank_key = $4, submitted = g.submitted FROM games g"
        " WHERE g.id = $3 AND b.board = $1 AND b.player_id = $2"
        " AND ($4, g.submitted, g.id) < (b.rank_key, b.submitted, b.game_id) RETURNING 1",
        name, player, id, rank_key);
    if (!better.empty()) {
        count_best(t, board, before, rank_key);
    }
}

}  // namespace

std::optional<std::string> other_owner(pqxx::transaction_base& t, const std::string& play,
                                       const std::string& key_hash, bool queued_too)
{
    // Games under the same key are passed over, so players are not refused for their own play.
    // True sorts above false, which puts verified games before queued ones, and the earliest
    // submission leads within each.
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

// No games row exists for these bytes, so hash and size are worked out here. The hash is formed as
// a game's id is, which makes it match the ones refuse copies.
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
    // Whatever is not verified is dropped for good here, which is why work_one returns before this
    // call on a failed verdict.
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
    // Read back whether or not the insert took, since the name may have been there already. The
    // insert never changes an existing row, so a refusal below leaves the players table as it was.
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
    // Written after the last check, so a refused game leaves no marks for others to be compared
    // with.
    for (const Mark& m : marks) {
        t.exec_params0("INSERT INTO play_marks (mark, game_id, last) VALUES ($1, $2, $3)",
                       pqxx::binarystring(m.hash), game.id, m.last);
    }
    // Negative because the lowest key ranks first, and widened before the minus so that it cannot
    // overflow.
    offer_best(t, "score", player_id, game.id, -static_cast<long long>(verdict.score));
    // Tests that there is a victory, not its tick, so a tick of 0 would count. Without one the
    // column is NULL, which restore_bests skips.
    if (victory) {
        offer_best(t, "victory", player_id, game.id, *victory);
    }
    // Commits together with the new status: a rollback leaves the game queued with its job.
    t.exec_params0("DELETE FROM jobs WHERE game_id = $1", game.id);
}

void count_best(pqxx::transaction_base& t, const char* board, std::optional<long long> gone,
                std::optional<long long> come)
{
    constexpr int BLOCK_SHIFT = 10;  // 1024 rank_keys a block, as board_blocks holds them
    // Covers no entry on either side, and a best replaced by one of equal rank_key.
    if (gone == come) {
        return;
    }
    // A best that goes from -650 to -700 becomes (-700, +1) and (-650, -1) once sorted.
    std::vector<std::pair<long long, long long>> changes;  // rank_key, players added
    if (gone) {
        changes.emplace_back(*gone, -1);
    }
    if (come) {
        changes.emplace_back(*come, 1);
    }
    // Rows are always locked in the same order (the counts, then the blocks,
    // each by key), so that two verdicts never wait on each other in a cycle.
    std::sort(changes.begin(), changes.end());
    // Adds to the row or makes it. A count that falls to 0 keeps its row.
    for (const auto& [key, players] : changes) {
        t.exec_params0(
            "INSERT INTO board_counts (board, rank_key, players) VALUES ($1, $2, $3)"
            " ON CONFLICT (board, rank_key) DO UPDATE"
            " SET players = board_counts.players + excluded.players",
            std::string(board), key, players);
    }
    // The shift rounds down, below zero too: 1500 falls in block 1, -700 in block -1 and -1025 in
    // block -2. A move from -650 to -700 stays within block -1, whose two updates cancel out.
    for (const auto& [key, players] : changes) {
        t.exec_params0(
            "INSERT INTO board_blocks (board, block, players) VALUES ($1, $2, $3)"
            " ON CONFLICT (board, block) DO UPDATE"
            " SET players = board_blocks.players + excluded.players",
            std::string(board), key >> BLOCK_SHIFT, players);
    }
}

// The version is text from the submitted file, so it passes through store::printable with a length
// limit before it enters the reason.
std::string version_refusal(const std::string& version)
{
    return "the game was made with version " + store::printable(version, SHOWN_VERSION) +
           "; this server runs the rules of version " + PROGRAM_VERSION;
}

}  // namespace rerador::server
