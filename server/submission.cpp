#include "submission.h"

namespace rerador::server {

Submitted submit_game(pqxx::connection& connection, const std::string& name, const std::string& key,
                      const std::string& replay)
{
    Submitted out;
    pqxx::work w(connection);
    // The first key to use a name claims it; the key itself is never stored.
    w.exec_params0(
        "INSERT INTO players (name, key_hash) VALUES ($1, sha256(decode($2, 'hex')))"
        " ON CONFLICT (name) DO NOTHING",
        name, key);
    const pqxx::row player = w.exec_params1(
        "SELECT id, key_hash = sha256(decode($2, 'hex')) FROM players WHERE name = $1", name, key);
    if (!player[1].as<bool>()) {
        out.name_taken = true;
        return out;
    }
    const pqxx::binarystring bytes(replay);
    const pqxx::result inserted = w.exec_params(
        "INSERT INTO games (id, player_id, replay) VALUES (encode(sha256($1), 'hex'), $2, $1)"
        " ON CONFLICT (id) DO NOTHING RETURNING id",
        bytes, player[0].as<long long>());
    if (!inserted.empty()) {
        w.exec_params0("INSERT INTO jobs (game_id) VALUES ($1)", inserted[0][0].as<std::string>());
        w.exec_params("SELECT pg_notify($1, '')", std::string(JOBS_CHANNEL));
    }
    const pqxx::row game =
        w.exec_params1("SELECT id, status FROM games WHERE id = encode(sha256($1), 'hex')", bytes);
    out.id = game[0].as<std::string>();
    out.status = game[1].as<std::string>();
    w.commit();
    return out;
}

}  // namespace rerador::server
