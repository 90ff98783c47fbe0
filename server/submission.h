// Taking a game in: the player's name and key checked, the replay stored and
// queued for a verifier, all in one transaction. Nothing is ranked here.
#pragma once

#include <pqxx/pqxx>
#include <string>

namespace rerador::server {

constexpr std::size_t NAME_LONGEST = 16;  // characters
constexpr std::size_t KEY_BYTES = 32;

// 1 to NAME_LONGEST printable ASCII characters, no space first or last.
bool valid_name(const std::string& name);
// KEY_BYTES bytes as lowercase hex digits.
bool valid_key(const std::string& key);
// A game's id: lowercase hex, 16 to 64 digits.
bool valid_game_id(const std::string& id);

struct Submitted {
    bool name_taken = false;  // the name belongs to another key; nothing was stored
    std::string id;
    std::string status;  // "queued", "verified" or "refused"
};

// Stores `replay` under the player `name` (claimed by `key` if new) and
// queues it, or finds the same bytes submitted before. The caller has
// checked the name and the key.
Submitted submit_game(pqxx::connection& connection, const std::string& name, const std::string& key,
                      const std::string& replay);

// The channel a submission notifies so that an idle worker wakes at once.
constexpr char JOBS_CHANNEL[] = "rerador_jobs";

}  // namespace rerador::server
