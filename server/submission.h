// Taking a game in: the player's name and key checked, the replay stored and
// queued for a verifier, all in one transaction. Nothing is ranked here.
#pragma once

#include <pqxx/pqxx>
#include <string>

namespace rerador::server {

struct Submitted {
    bool name_taken = false;  // the name belongs to another key; nothing was stored
    std::string id;
    std::string status;  // "queued", "verified" or "refused"
};

// Stores `replay` under the player `name` (claimed by `key` if new) and
// queues it, or finds the same bytes submitted before. The caller has
// checked the name and the key (protocol/leaderboard.h).
Submitted submit_game(pqxx::connection& connection, const std::string& name, const std::string& key,
                      const std::string& replay);

// The channel a submission notifies so that an idle worker wakes at once.
constexpr char JOBS_CHANNEL[] = "rerador_jobs";

}  // namespace rerador::server
