/*
 * Decides what becomes of a submitted replay in one transaction: the name is checked against the
 * key, then the play against the games already held, and a file that passes both is inserted and
 * queued. The first step with an answer returns at once. Refusals over the name leave without a
 * commit, while a play owned by another key commits its refusal. The same bytes sent twice meet
 * one games row, since its id is their hash.
 */
#include "submission.h"

#include <optional>

#include "play.h"
#include "replay/replay_file.h"
#include "verdict.h"

namespace rerador::server {

Submitted submit_game(pqxx::connection& connection, const std::string& name, const std::string& key,
                      const std::string& replay)
{
    Submitted out;
    pqxx::work w(connection);
    // The key itself is never stored, only its hash.
    const std::string key_hash =
        pqxx::binarystring(w.exec_params1("SELECT sha256(decode($1, 'hex'))", key)[0]).str();
    const pqxx::binarystring key_bytes(key_hash);
    const pqxx::result player = w.exec_params(
        "SELECT key_hash = $2, removed IS NOT NULL FROM players WHERE name = $1", name, key_bytes);
    // The key is tested before the removal, so only the holder of the key is told that the name
    // was removed.
    if (!player.empty() && !player[0][0].as<bool>()) {
        out.outcome = Submitted::Outcome::name_taken;
        return out;
    }
    if (!player.empty() && player[0][1].as<bool>()) {
        out.outcome = Submitted::Outcome::name_removed;
        return out;
    }
    // A file that cannot be read has no play; its verdict comes from a worker.
    replay::Replay recording;
    std::string error;
    std::optional<std::string> play;
    if (replay::decode(replay, recording, error)) {
        play = play_id(recording);
        if (const auto owner = other_owner(w, *play, key_hash, true)) {
            record_refusal(w, replay, *owner);
            w.commit();
            out.outcome = Submitted::Outcome::play_taken;
            out.reason = *owner;
            return out;
        }
        // Other keys' games were ruled out just above, so a match is this key's own; a removed
        // game does not match.
        const pqxx::result same = w.exec_params(
            "SELECT id, status FROM games WHERE play = $1 AND status IN ('verified', 'queued')"
            " ORDER BY status = 'verified' DESC, submitted LIMIT 1",
            pqxx::binarystring(*play));
        if (!same.empty()) {
            out.id = same[0][0].as<std::string>();
            out.status = same[0][1].as<std::string>();
            w.commit();
            return out;
        }
    }
    const pqxx::binarystring bytes(replay);
    // Known bytes return no row here, so they get no second job. An unreadable file stores NULL
    // for its play and version.
    const pqxx::result inserted = w.exec_params(
        "INSERT INTO games (id, name, key_hash, replay, play, size, version)"
        " VALUES (encode(sha256($1), 'hex'), $2, $3, $1, decode(nullif($4, ''), 'hex'),"
        " octet_length($1), nullif($5, ''))"
        " ON CONFLICT (id) DO NOTHING RETURNING id",
        bytes, name, key_bytes, play ? hex(*play) : std::string(),
        play ? recording.game_version : std::string());
    if (!inserted.empty()) {
        w.exec_params0("INSERT INTO jobs (game_id) VALUES ($1)", inserted[0][0].as<std::string>());
        // The notice goes out at the commit, when the woken worker can see the job.
        w.exec_params("SELECT pg_notify($1, '')", std::string(JOBS_CHANNEL));
    }
    // Read back because on a conflict the row is an older one, whose status may be 'removed'.
    const pqxx::row game =
        w.exec_params1("SELECT id, status FROM games WHERE id = encode(sha256($1), 'hex')", bytes);
    out.id = game[0].as<std::string>();
    out.status = game[1].as<std::string>();
    w.commit();
    return out;
}

}  // namespace rerador::server
