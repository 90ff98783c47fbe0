// What a verdict writes, in the worker's transaction that holds the game's
// claim: a verified game claims its player's name, takes its place in each
// player's best per board and leaves the marks of its minutes; a refused one
// leaves only its hash, size, reason and times. Either way the job is done.
#pragma once

#include <optional>
#include <pqxx/pqxx>
#include <string>

#include "harness/verify.h"
#include "replay/replay_file.h"

namespace rerador::server {

// A queued game as a worker claims it.
struct Claimed {
    std::string id;
    std::string replay;
    std::string name;      // as submitted
    std::string key_hash;  // the submitter's key, hashed
};

// The reason a play is refused when another key's game has it: "this game
// was submitted first by NAME on DATE", from the first such game that is
// verified (or queued, with `queued_too`); nothing when there is none.
std::optional<std::string> other_owner(pqxx::transaction_base& t, const std::string& play,
                                       const std::string& key_hash, bool queued_too);

// Keeps the verdict on a submission refused at the door: the hash of its
// bytes, its size, the reason and the time.
void record_refusal(pqxx::transaction_base& t, const std::string& bytes, const std::string& reason);

// Keeps the counts of each board's rank_keys (board_counts, board_blocks)
// with a change of a player's best on `board`: the entry at rank_key `gone`
// left (none: the player had none) and one at `come` took its place (none:
// the player has none now).
void count_best(pqxx::transaction_base& t, const char* board, std::optional<long long> gone,
                std::optional<long long> come);

// The reason a game made with another version's rules is refused.
std::string version_refusal(const std::string& version);

// Writes the verdict on `game` (played, with `recording` read from its
// bytes when they could be read): refused when the rules refused it, or when
// it is another player's game with a changed ending, or its name is another
// key's; verified otherwise.
void write_verdict(pqxx::transaction_base& t, const Claimed& game,
                   const std::optional<replay::Replay>& recording, const Verdict& verdict);

}  // namespace rerador::server
