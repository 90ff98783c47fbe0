// The leaderboard's two requests over HTTP(S), through libcurl: the replay
// posted with the player's name and key, and a game's status read back. Every
// request has a time limit and a bound on the answer it reads.
#pragma once

#include <chrono>
#include <string>

namespace rerador::online {

struct Limits {
    std::chrono::milliseconds connect;  // to open the connection
    std::chrono::milliseconds request;  // for one whole request, answer included
    std::chrono::milliseconds verdict;  // from the submission to giving up waiting for the verdict
    std::chrono::milliseconds poll;     // between two readings of the game's status
};
constexpr Limits DEFAULT_LIMITS{std::chrono::seconds(10), std::chrono::seconds(30),
                                std::chrono::seconds(60), std::chrono::seconds(1)};

// What came back: an HTTP status and its body, or, when no answer came, why.
struct Answer {
    long status = 0;        // 0: no answer; `failure` says why
    std::string body;       // at most MAX_ANSWER_BYTES
    long retry_after = -1;  // seconds, from a Retry-After header; -1 without one
    std::string failure;    // one line
};
constexpr std::size_t MAX_ANSWER_BYTES = 64 * 1024;

// POST SERVER/api/v1/games with REPLAY as the body.
Answer post_game(const std::string& server, const std::string& name, const std::string& key,
                 const std::string& replay, const Limits& limits);
// GET SERVER/api/v1/games/ID.
Answer get_game(const std::string& server, const std::string& id, const Limits& limits);

// SERVER without its trailing slashes, so that paths can follow it.
std::string server_base(const std::string& server);

}  // namespace rerador::online
