// Taking a game in: the player's name and key checked, the play looked up,
// and the replay stored and queued for a verifier, all in one transaction.
// Nothing is ranked here, and no name is claimed: a verified game claims it.
#pragma once

#include <pqxx/pqxx>
#include <string>

namespace rerador::server {

struct Submitted {
    enum class Outcome {
        taken,         // stored and queued, or this player's same play found: `id`, `status`
        name_taken,    // the name belongs to another key; nothing was stored
        name_removed,  // the operator removed the player of that name
        play_taken,    // another player's game has this play: `reason`, kept as a refusal
    };
    Outcome outcome = Outcome::taken;
    std::string id;
    std::string status;  // "queued", "verified" or "removed"
    std::string reason;
};

// Stores `replay` under the player `name` and `key` and queues it, or finds
// the same play submitted before by the same key. The caller has checked the
// name and the key (protocol/leaderboard.h).
Submitted submit_game(pqxx::connection& connection, const std::string& name, const std::string& key,
                      const std::string& replay);

// The channel a submission notifies so that an idle worker wakes at once.
constexpr char JOBS_CHANNEL[] = "rerador_jobs";

}  // namespace rerador::server
