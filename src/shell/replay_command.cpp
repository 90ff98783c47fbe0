/*
 * Checks a recording before run() is called to play it back. A rank is only turned into a path,
 * which then goes through the same checks as a file named directly. Each failure found here puts
 * one line on standard error and returns EXIT_NO_START.
 */
#include "replay_command.h"

#include <cstdio>
#include <ctime>

#include "base/decimal.h"
#include "base/exit_status.h"
#include "best/best_replays.h"
#include "replay/replay_proof.h"
#include "replay/replay_store.h"
#include "shell.h"
#include "store/printable.h"

namespace rerador {

namespace {

constexpr int LOWEST_RANK = 1;

}  // namespace

bool parse_replay_rank(const char* text, int& rank)
{
    const std::optional<int> read = read_decimal<int>(text, LOWEST_RANK);
    // On bad text the caller's rank stays as it was: "0" is below LOWEST_RANK, so nothing is read
    // and value_or() gives the old rank back.
    rank = read.value_or(rank);
    return read.has_value();
}

int show_replay(const std::string& path, bool muted)
{
    replay::Replay recording;
    std::string error;
    if (!replay::load(path, recording, error)) {
        std::fprintf(stderr, "rerador: %s\n", error.c_str());
        return EXIT_NO_START;
    }
    if (!replay::not_after_present(recording, std::time(nullptr), error)) {
        std::fprintf(stderr, "rerador: the replay %s is refused: %s\n",
                     store::printable(path).c_str(), error.c_str());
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
