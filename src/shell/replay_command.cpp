#include "replay_command.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "best_replays.h"
#include "replay/replay_store.h"
#include "shell.h"

namespace rerador {

namespace {

constexpr int STATUS_UNREADABLE = 1;
constexpr int STATUS_USAGE = 2;
constexpr int LOWEST_RANK = 1;

int usage()
{
    std::fputs("usage: rerador [--replay FILE | --replay-best [N]]\n", stderr);
    return STATUS_USAGE;
}

// A rank written as a plain number from 1 on; false otherwise.
bool parse_rank(const char* text, int& rank)
{
    const std::string digits = text;
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    rank = std::atoi(text);
    return rank >= LOWEST_RANK;
}

int show(const std::string& path)
{
    replay::Replay recording;
    std::string error;
    if (!replay::load(path, recording, error)) {
        std::fprintf(stderr, "rerador: %s\n", error.c_str());
        return STATUS_UNREADABLE;
    }
    return run(&recording);
}

}  // namespace

bool run_replay_command(int argc, char** argv, int& status)
{
    if (argc < 2) {
        return false;
    }
    const std::string option = argv[1];
    if (option == "--replay") {
        status = argc == 3 ? show(argv[2]) : usage();
        return true;
    }
    if (option == "--replay-best") {
        int rank = LOWEST_RANK;
        if (argc > 3 || (argc == 3 && !parse_rank(argv[2], rank))) {
            status = usage();
            return true;
        }
        std::string path;
        std::string error;
        if (!best_game_replay(rank, path, error)) {
            std::fprintf(stderr, "rerador: %s\n", error.c_str());
            status = STATUS_UNREADABLE;
            return true;
        }
        status = show(path);
        return true;
    }
    return false;
}

}  // namespace rerador
