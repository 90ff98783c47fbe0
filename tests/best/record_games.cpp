// Records games one after another into the player's data folder, as games
// ending would, and prints each game's id and how long its recording took
// (microseconds) as soon as its recording has finished:
//
//   record_games COUNT KEPT
//
// The tests kill it at random moments and run two at once.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "best/best_games.h"
#include "store/safe_file.h"

int main(int argc, char** argv)
{
    using namespace rerador;
    const long count = argc == 3 ? std::strtol(argv[1], nullptr, 10) : 0;
    const long kept = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (count <= 0 || kept <= 0) {
        std::fputs("usage: record_games COUNT KEPT\n", stderr);
        return 2;
    }
    const std::string folder = store::data_folder();
    constexpr std::int32_t most_score = 40000;
    std::mt19937 random(static_cast<std::uint32_t>(getpid()));
    std::uniform_int_distribution<std::int32_t> score(0, most_score);
    for (long n = 0; n < count; ++n) {
        best::Game game;
        game.score = score(random);
        game.seconds = static_cast<std::int32_t>(n);
        game.ending = Ending::leave;
        game.date = best::now_date();
        game.id = best::new_game_id();
        std::vector<std::string> notes;
        const auto start = std::chrono::steady_clock::now();
        best::record(game, folder, notes, static_cast<std::size_t>(kept));
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        for (const std::string& note : notes) {
            std::fprintf(stderr, "record_games: %s\n", note.c_str());
        }
        // A game worse than every game of a full file is rightly not kept.
        if (!notes.empty()) {
            return 1;
        }
        std::printf("%s %lld\n", game.id.c_str(), static_cast<long long>(took.count()));
        std::fflush(stdout);
    }
    return 0;
}
