/*
 * Takes a game or a player off the leaderboard from the command line, in a single transaction.
 * run_removal opens it, and the chosen helper locks the target's row, checks that there is
 * something to remove, writes the removals row, marks the games and has the bests rebuilt before
 * it commits. The order matters: games must lose their 'verified' status before restore_bests
 * runs, since that picks the new best among verified games alone. A return before the commit drops
 * the transaction, so a removal that is turned down writes nothing.
 */
#include "removal.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <pqxx/pqxx>

#include "database.h"
#include "verdict.h"

namespace rerador::server {

namespace {

// Who runs the command: the system user, as the row of the removal names them.
std::string operator_name()
{
    const passwd* user = getpwuid(geteuid());
    return user != nullptr ? user->pw_name : "uid " + std::to_string(geteuid());
}

// Returns the new row's id, which the callers store in games.removal to tie each removed game to
// its reason. An empty reason is kept as NULL.
long long note_removal(pqxx::work& w, const char* what, const std::string& target,
                       const std::string& reason)
{
    return w
        .exec_params1(
            "INSERT INTO removals (removed_by, what, target, reason)"
            " VALUES ($1, $2, $3, nullif($4, '')) RETURNING id",
            operator_name(), std::string(what), target, reason)[0]
        .as<long long>();
}

// No row means that nothing was deleted or inserted, which count_best takes as "no entry".
std::optional<long long> key_of(const pqxx::result& rows)
{
    return rows.empty() ? std::nullopt : std::optional<long long>(rows[0][0].as<long long>());
}

// The player's bests taken again from the verified games left (none, for a
// removed player).
void restore_bests(pqxx::work& w, long long player)
{
    // Each board's best: its rank_key, as the board orders by.
    const struct {
        const char* board;
        // An SQL expression over games, joined into the statement as text, so it must stay a
        // literal. Lower is better: a score of 500 gives -500, ahead of -300.
        const char* key;
    } boards[] = {{"score", "-score"}, {"victory", "victory_ticks"}};
    for (const auto& b : boards) {
        const std::string board = b.board;
        const std::string key = b.key;
        // The old best goes first: its rank_key is needed for the counts, and bests holds one row
        // per board and player.
        const std::optional<long long> gone = key_of(w.exec_params(
            "DELETE FROM bests WHERE board = $1 AND player_id = $2 RETURNING rank_key", board,
            player));
        // Ties go to the earlier submission, then the lower id, as in offer_best. Without a
        // verified victory nothing is inserted and `come` stays empty.
        const std::optional<long long> come = key_of(
            w.exec_params("INSERT INTO bests (board, player_id, game_id, rank_key, submitted)"
                          " SELECT $1, player_id, id, " +
                              key +
                              ", submitted FROM games"
                              " WHERE player_id = $2 AND status = 'verified' AND " +
                              key +
                              " IS NOT NULL"
                              " ORDER BY " +
                              key + ", submitted, id LIMIT 1 RETURNING rank_key",
                          board, player));
        // Removing a game that was not the best puts the same row back, say -500 for -500, and the
        // counts stay as they are.
        count_best(w, b.board, gone, come);
    }
}

int remove_game(pqxx::work& w, const std::string& id, const std::string& reason)
{
    // The lock lasts until the commit, so two removals of one game cannot both pass the status
    // check. It names g because the outer-joined players row cannot be locked.
    const pqxx::result game = w.exec_params(
        "SELECT g.status, g.player_id, coalesce(p.name, g.name), g.score FROM games g"
        " LEFT JOIN players p ON p.id = g.player_id WHERE g.id = $1 FOR UPDATE OF g",
        id);
    if (game.empty()) {
        std::fprintf(stderr, "rerador-server: no game has the id %s\n", id.c_str());
        return 1;
    }
    const std::string status = game[0][0].as<std::string>();
    // A queued game has no player_id until write_verdict sets it, so this check must come before
    // that column is read.
    if (status != "verified") {
        std::fprintf(stderr, "rerador-server: the game %s is %s, on no board; nothing removed\n",
                     id.c_str(), status.c_str());
        return 1;
    }
    const long long player = game[0][1].as<long long>();
    const long long removal = note_removal(w, "game", id, reason);
    w.exec_params0("UPDATE games SET status = 'removed', removal = $2 WHERE id = $1", id, removal);
    restore_bests(w, player);
    w.commit();
    std::printf("rerador-server: removed the game %s (%s, %lld points) from every board\n",
                id.c_str(), game[0][2].c_str(), game[0][3].as<long long>());
    return 0;
}

int remove_player(pqxx::work& w, const std::string& name, const std::string& reason)
{
    const pqxx::result player = w.exec_params(
        "SELECT id, removed IS NOT NULL FROM players WHERE name = $1 FOR UPDATE", name);
    if (player.empty()) {
        std::fprintf(stderr, "rerador-server: no player has the name %s\n", name.c_str());
        return 1;
    }
    if (player[0][1].as<bool>()) {
        std::fprintf(stderr, "rerador-server: the player %s was removed already\n", name.c_str());
        return 1;
    }
    const long long id = player[0][0].as<long long>();
    const long long removal = note_removal(w, "player", name, reason);
    // The row stays under its name, which is how submit_game and write_verdict know to turn down
    // later games.
    w.exec_params0("UPDATE players SET removed = now() WHERE id = $1", id);
    // Queued games are left alone: write_verdict refuses them once it finds the player removed.
    const pqxx::result games = w.exec_params(
        "UPDATE games SET status = 'removed', removal = $2"
        " WHERE player_id = $1 AND status = 'verified' RETURNING id",
        id, removal);
    restore_bests(w, id);
    w.commit();
    std::printf("rerador-server: removed the player %s and %zu games from every board\n",
                name.c_str(), games.size());
    return 0;
}

}  // namespace

int run_removal(const Options& o)
{
    try {
        pqxx::connection c(o.database);
        apply_migrations(c);
        pqxx::work w(c);
        // A game id wins if both options are set. An exception from either helper unwinds the
        // transaction before the message is printed.
        return o.remove_game.empty() ? remove_player(w, o.remove_player, o.reason)
                                     : remove_game(w, o.remove_game, o.reason);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rerador-server: cannot remove: %s\n", one_line(e.what()).c_str());
        return 1;
    }
}

}  // namespace rerador::server
