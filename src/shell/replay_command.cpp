#include "replay_command.h"

#include <cstdio>
#include <cstdlib>

#include "best/best_replays.h"
#include "base/exit_status.h"
#include "replay/replay_store.h"
#include "shell.h"

namespace rerador {

namespace {

constexpr int LOWEST_RANK = 1;
constexpr std::size_t MOST_RANK_DIGITS = 9;  // keeps atoi within an int

}  // namespace

bool parse_replay_rank(const char* text, int& rank)
{
    const std::string digits = text;
    if (digits.empty() || digits.size() > MOST_RANK_DIGITS ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    rank = std::atoi(text);
    return rank >= LOWEST_RANK;
}

int show_replay(const std::string& path, bool muted)
{
    replay::Replay recording;
    std::string error;
    if (!replay::load(path, recording, error)) {
        std::fprintf(stderr, "rerador: %s\n", error.c_str());
        return EXIT_NO_START;
    }
    return run(muted, &recording);
}

int show_best_replay(int rank, bool muted)
{
    std::string path;
    std::string error;
    if (!best_game_replay(rank, path, error)) {
        std::fprintf(stderr, "rerador: %s\n", error.c_str());
        return EXIT_NO_START;
    }
    return show_replay(path, muted);
}

}  // namespace rerador
