// The balance run: the bot plays a series of seeded games, then the same
// seeds without firing the cannon, and the results go into a Markdown table
// with medians and two SVG charts.
//
//   rerador-balance [--seeds N] [--first-seed S] [--tick-limit T] [--out DIR]
//
// Run it from the folder with the game's pictures (build/data); the build's
// `balance` target does exactly that and writes into docs/.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "harness/balance_report.h"
#include "harness/bot_game.h"
#include "harness/headless.h"

namespace {

using rerador::BotGame;

// These defaults stand for each option left out. The ranges are checked in parse_options, not
// here. At 50 ticks a second, 90000 ticks are 1800 seconds.
struct Options {
    std::uint32_t seeds = 20;
    std::uint32_t first_seed = 1;
    std::int32_t tick_limit = 90'000;  // 30 minutes of play
    std::string out = ".";
};

constexpr const char* USAGE =
    "usage: rerador-balance [--seeds N] [--first-seed S] [--tick-limit T] [--out DIR]\n"
    "  plays N seeded games with the bot (default 20, seeds S.. from 1) up to T ticks each\n"
    "  (default 90000), and the same seeds again with a bot that never fires the cannon,\n"
    "  and writes balance.md and two SVG charts into DIR (default .);\n"
    "  run it from the folder that holds the game's pictures\n";

// Returns false when the text is refused, and value then keeps what the caller put in it.
bool parse_number(const char* text, long low, long high, long& value)
{
    const std::optional<long> read = rerador::read_decimal<long>(text, low, high);
    value = read.value_or(value);
    return read.has_value();
}

// Reads the options; false (after a message) on anything it does not know.
bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Each option takes a value, so this test comes before the name is looked at: an unknown
        // option in last place is also told that it needs a value.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "rerador-balance: %s needs a value\n%s", name.c_str(), USAGE);
            return false;
        }
        // Steps past the value, so the loop's own ++i lands on the next option. The value is taken
        // as it stands, even if it begins with dashes.
        const char* text = argv[++i];
        long value = 0;
        bool ok = true;
        if (name == "--seeds") {
            ok = parse_number(text, 1, 10'000, value);
            // A refused number stores the 0 from above here, but the check of ok below then
            // returns false and main ends before the options are used.
            options.seeds = static_cast<std::uint32_t>(value);
        } else if (name == "--first-seed") {
            ok = parse_number(text, 0, 1'000'000, value);
            options.first_seed = static_cast<std::uint32_t>(value);
        } else if (name == "--tick-limit") {
            ok = parse_number(text, 1, 10'000'000, value);
            // The upper bounds keep these casts exact: 10000000 fits in 32 signed bits.
            options.tick_limit = static_cast<std::int32_t>(value);
        } else if (name == "--out") {
            options.out = text;
        } else {
            std::fprintf(stderr, "rerador-balance: unknown option %s\n%s", name.c_str(), USAGE);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "rerador-balance: bad value \"%s\" for %s\n%s", text, name.c_str(),
                         USAGE);
            return false;
        }
    }
    return true;
}

bool write_file(const std::string& path, const std::string& text)
{
    // A failed open needs no test of its own: the stream is then in a failed state, the write does
    // nothing and the check below reports it. Binary mode keeps the line ends as they are in the
    // text.
    std::ofstream file(path, std::ios::binary);
    file << text;
    if (!file) {
        std::fprintf(stderr, "rerador-balance: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool play_all(const Options& options, bool fires, std::vector<BotGame>& games)
{
    for (std::uint32_t i = 0; i < options.seeds; ++i) {
        rerador::BotGameOptions game_options;
        // First seed 5 with 3 seeds plays 5, 6 and 7. Both series count the same way, so equal
        // positions in the two vectors hold the same seed.
        game_options.seed = options.first_seed + i;
        game_options.tick_limit = options.tick_limit;
        game_options.fires = fires;
        std::string error;
        // The game is added before the error is looked at, so after a failure the vector ends with
        // that game; balance_run then drops both series.
        games.push_back(rerador::play_bot_game(game_options, &error));
        if (!error.empty()) {
            std::fprintf(stderr, "rerador-balance: %s\n", error.c_str());
            return false;
        }
        const BotGame& game = games.back();
        std::printf("seed %u%s: %s at tick %d, score %d\n", game.seed, fires ? "" : ", no cannon",
                    rerador::ending_name(game.ending), game.end_tick, game.final_score);
    }
    return true;
}

// Plays the games and writes the page and the charts; the exit status.
int balance_run(const Options& options)
{
    std::vector<BotGame> games;
    std::vector<BotGame> games_without_cannon;
    // The series without the cannon starts only if the first one succeeded. With the defaults that
    // makes 40 games.
    if (!play_all(options, true, games) || !play_all(options, false, games_without_cannon)) {
        return 1;
    }
    const rerador::BalanceReport report = rerador::balance_report(
        games, games_without_cannon, options.tick_limit, options.first_seed);
    // The folder must already exist, since opening a file for writing does not create it.
    const std::string dir = options.out + "/";
    // The first failure skips the remaining files, and those already written stay.
    const bool written = write_file(dir + "balance.md", report.markdown) &&
                         write_file(dir + report.game_chart_name, report.game_chart) &&
                         write_file(dir + report.victory_chart_name, report.victory_chart);
    if (!written) {
        return 1;
    }
    std::printf("wrote %sbalance.md, %s%s and %s%s\n", dir.c_str(), dir.c_str(),
                report.game_chart_name.c_str(), dir.c_str(), report.victory_chart_name.c_str());
    return 0;
}

}  // namespace

// Exit status 2 means bad options, 1 a failed start, game or write. Options are read first, so a
// usage mistake ends the program before the library is started.
int main(int argc, char** argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        return 2;
    }
    if (!rerador::start_headless_library()) {
        std::fputs("rerador-balance: cannot start the Allegro library\n", stderr);
        return 1;
    }
    // The status is held so that the library is stopped after a failed run too.
    const int status = balance_run(options);
    rerador::stop_headless_library();
    return status;
}
