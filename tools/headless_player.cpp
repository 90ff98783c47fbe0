// Plays the game without a window, tick by tick, from a key script, a
// seeded random player or the bot, and prints the world state and a summary.
// The same input always gives the same output.
//
//   rerador-headless [--data DIR] --script FILE [--score N] [--every N] [--compose N] [--check]
//   rerador-headless [--data DIR] --random SEED [--ticks N] [--score N] [--every N] [--compose N]
//                    [--check]
//   rerador-headless [--data DIR] --bot SEED [--ticks N] [--score N] [--every N] [--compose N]
//                    [--check]
//   rerador-headless [--data DIR] --soak TICKS [--seed FIRST] [--compose N] [--game-limit N]
//   rerador-headless [--data DIR] --replay FILE [--every N] [--compose N] [--check]
//
// --record FILE, with --script, --random or --bot, writes the game as a
// replay. --replay FILE plays a recorded game again and prints, after the
// summary, the score and seconds it came to beside those recorded.
//
// --sound runs the game's sound module after every tick as the game does,
// with the library's silent driver: the output must not change with it.
//
// --soak plays one game after another (random players seeded FIRST, FIRST+1,
// ...) until TICKS ticks have run, checking the world's limits after every
// tick; some games start with a head start of points (see head_start). --bot
// SEED plays the game of that seed of the balance run (docs/balance.md), and
// goes on past the victory. Exit status: 0; 1 on bad pictures, an
// unreadable replay or one that did not come to what it recorded; 2 on bad
// usage; 3 when a limit was broken.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/decimal.h"
#include "harness/bot.h"
#include "harness/bot_game.h"
#include "harness/headless.h"
#include "harness/verify.h"
#include "replay/replay_proof.h"
#include "replay/replay_store.h"
#include "shell/recording.h"
#include "sound/sound.h"
#include "store/printable.h"
#include "view/display.h"
#include "world/tuning.h"
#include "world/world.h"

using namespace rerador;

namespace {

constexpr int STATUS_BAD_SETUP = 1;
constexpr int STATUS_NO_MATCH = 1;
constexpr int STATUS_USAGE = 2;
constexpr int STATUS_BROKEN_LIMIT = 3;
constexpr std::time_t CLOCK_START = 1000000000;  // s: any fixed moment serves
constexpr long long DEFAULT_RANDOM_TICKS = 3000;
constexpr long long DEFAULT_GAME_LIMIT = 200000;  // ticks of one soak game

struct Options {
    std::string data;
    std::string script;
    std::string record;  // write the game here as a replay
    std::string replay;  // play this recorded game
    bool random = false;
    bool bot = false;
    std::uint32_t seed = 1;
    long long ticks = -1;
    std::int32_t score = 0;  // points at the start, to begin late in the game
    long long soak = 0;
    long long every = 0;
    long long compose = 0;
    long long game_limit = DEFAULT_GAME_LIMIT;
    bool check = false;
    bool sound = false;
};

constexpr char USAGE[] =
    "usage: rerador-headless [--data DIR] (--script FILE | --random SEED [--ticks N]\n"
    "                        | --bot SEED [--ticks N]\n"
    "                        | --soak TICKS [--seed FIRST] [--game-limit N]\n"
    "                        | --replay FILE)\n"
    "                        [--score N] [--every N] [--compose N] [--check] [--sound]\n"
    "                        [--record FILE]\n"
    "       rerador-headless --help\n";

constexpr char HELP[] =
    "\nPlays the game without a window, tick by tick, and prints the world state and\n"
    "a summary. The same input always gives the same output.\n"
    "\n"
    "Players (exactly one):\n"
    "  --script FILE    holds the keys a key script names, one line per tick\n"
    "                   (e.g. \"40 left\", \"space\"; lines starting with # are comments)\n"
    "  --random SEED    a random player with its own generator, seeded SEED\n"
    "  --bot SEED       the bot, as the balance run plays seed SEED; plays on past victory\n"
    "  --replay FILE    the keys and answers of a recorded game; the summary says\n"
    "                   whether it came to the recorded score and seconds\n"
    "  --soak TICKS     random players, one game after another, until TICKS ticks\n"
    "                   have run, checking the world's limits after every tick\n"
    "\n"
    "Other options:\n"
    "  --data DIR       the folder holding the pictures (default: the current one)\n"
    "  --ticks N        ticks a random player or the bot plays (default %lld)\n"
    "  --score N        points at the start, to begin late in the game\n"
    "  --every N        print the world state every N ticks\n"
    "  --compose N      compose a frame in memory every N ticks\n"
    "  --check          check the world's limits after every tick\n"
    "  --record FILE    write the game played as a replay (not with --score)\n"
    "  --sound          follow the world with the game's sound module, as the window\n"
    "                   does, on the library's silent driver\n"
    "  --seed FIRST     the soak's first seed (then FIRST+1, ...)\n"
    "  --game-limit N   the soak ends a game after N ticks (default %lld)\n"
    "  --help           show this help and exit\n"
    "\n"
    "Exit status: 0; 1 on bad pictures, a bad replay file or a replay that does not\n"
    "come to its recorded end; 2 on bad usage; 3 when a limit was broken.\n";

int usage()
{
    std::fputs(USAGE, stderr);
    return STATUS_USAGE;
}

bool wants_help(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            return true;
        }
    }
    return false;
}

// VALUE into OUT when it is a whole number OUT can hold; OUT is left as it
// was otherwise.
template <typename T>
bool number(const char* value, T& out)
{
    const std::optional<T> read = rerador::read_decimal<T>(value);
    if (read) {
        out = *read;
    }
    return read.has_value();
}

bool parse_options(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check" || arg == "--sound") {
            (arg == "--check" ? o.check : o.sound) = true;
            continue;
        }
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        bool read = true;  // a number option's value was a whole number in its range
        if (arg == "--data") {
            o.data = value;
        } else if (arg == "--script") {
            o.script = value;
        } else if (arg == "--record") {
            o.record = value;
        } else if (arg == "--replay") {
            o.replay = value;
        } else if (arg == "--random") {
            o.random = true;
            read = number(value, o.seed);
        } else if (arg == "--bot") {
            o.bot = true;
            read = number(value, o.seed);
        } else if (arg == "--seed") {
            read = number(value, o.seed);
        } else if (arg == "--score") {
            read = number(value, o.score);
        } else if (arg == "--ticks") {
            read = number(value, o.ticks);
        } else if (arg == "--soak") {
            read = number(value, o.soak);
        } else if (arg == "--every") {
            read = number(value, o.every);
        } else if (arg == "--compose") {
            read = number(value, o.compose);
        } else if (arg == "--game-limit") {
            read = number(value, o.game_limit);
        } else {
            return false;
        }
        if (!read) {
            std::fprintf(stderr, "rerador-headless: %s takes a whole number, not \"%s\"\n",
                         arg.c_str(), rerador::store::printable(value, 40).c_str());
            return false;
        }
    }
    const int modes = int{!o.script.empty()} + int{o.random} + int{o.bot} + int{o.soak > 0} +
                      int{!o.replay.empty()};
    // A recording starts from a new world: no head start, no soak of many games.
    const bool recordable = o.record.empty() || (o.soak == 0 && o.replay.empty() && o.score == 0);
    const bool replayable = o.replay.empty() || (o.score == 0 && o.ticks < 0);
    return modes == 1 && o.game_limit > 0 && recordable && replayable;
}

// Reports every limit the world breaks after a tick; true when all hold.
bool report_limits(long long game_seed)
{
    const std::vector<std::string> broken = broken_invariants();
    for (const std::string& what : broken) {
        std::printf("limit broken: seed %lld tick %d: %s\n  %s\n", game_seed, cyclecount,
                    what.c_str(), format_state().c_str());
    }
    return broken.empty();
}

// The frame of the tick just completed, drawn into the back buffer only.
void compose_if_due(const Options& o, TickResult result)
{
    if (o.compose > 0 && result == TickResult::go_on && cyclecount % o.compose == 0) {
        compose_frame();
    }
}

// Writes the game just recorded; false with a line on standard error.
bool write_recording(const std::string& path, const replay::Replay& recording)
{
    std::string error;
    if (!replay::write(path, recording, error)) {
        std::fprintf(stderr, "rerador-headless: cannot write the replay: %s\n", error.c_str());
        return false;
    }
    return true;
}

// What a replay came to, beside what it recorded; true when they match.
bool report_playback(const replay::Replay& recording, const PlaybackOutcome& outcome)
{
    std::printf("replay: score %d seconds %d ticks %u end %s\n", outcome.score, outcome.seconds,
                outcome.ticks, replay::ending_name(outcome.ending));
    std::printf("recorded: score %d seconds %d ticks %u end %s\n", recording.score,
                recording.seconds, recording.ticks, replay::ending_name(recording.ending));
    if (outcome.matches(recording)) {
        return true;
    }
    if (!outcome.refused.empty()) {
        std::fprintf(stderr, "rerador-headless: the replay is refused: %s\n",
                     outcome.refused.c_str());
        return false;
    }
    std::fprintf(stderr, "rerador-headless: the replay did not come to the recorded end%s\n",
                 outcome.diverged ? " (the game took another course)" : "");
    return false;
}

// A recorded game played again through the verifier's own run; prints states,
// the summary and what it came to beside what it recorded.
int play_replay(const Options& o)
{
    replay::Replay recording;
    std::string error;
    if (!replay::load(o.replay, recording, error)) {
        std::fprintf(stderr, "rerador-headless: %s\n", error.c_str());
        return STATUS_NO_MATCH;
    }
    if (!replay::not_after_present(recording, std::time(nullptr), error)) {
        std::fprintf(stderr, "rerador-headless: the replay is refused: %s\n", error.c_str());
        return STATUS_NO_MATCH;
    }
    bool limits_held = true;
    const ReplayRun run = run_replay(recording, [&](TickResult result, long long ticks) {
        if (o.check) {
            limits_held = report_limits(o.seed) && limits_held;
        }
        compose_if_due(o, result);
        if (o.every > 0 && (result != TickResult::go_on || ticks % o.every == 0)) {
            std::printf("%s\n", format_state().c_str());
        }
    });
    if (!run.world_ready) {
        return STATUS_BAD_SETUP;
    }
    std::printf("summary: ticks %lld score %d result %s boxes %d\n", run.ticks_run,
                run.outcome.score,
                run.result == TickResult::go_on ? "playing" : result_name(run.result), run.boxes);
    const bool matched = report_playback(recording, run.outcome);
    if (!limits_held) {
        return STATUS_BROKEN_LIMIT;
    }
    return matched ? 0 : STATUS_NO_MATCH;
}

// One game from a script, a random player or the bot; prints states and a
// summary.
int play_one(const Options& o)
{
    std::vector<HeldKeys> script;
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        std::string error;
        if (!in) {
            std::fprintf(stderr, "rerador-headless: cannot read the script %s\n", o.script.c_str());
            return STATUS_BAD_SETUP;
        }
        if (!load_key_script(in, script, error)) {
            std::fprintf(stderr, "rerador-headless: %s: %s\n", store::printable(o.script).c_str(),
                         store::printable(error).c_str());
            return STATUS_BAD_SETUP;
        }
    }
    const bool played = o.random || o.bot;
    const long long limit = played ? (o.ticks >= 0 ? o.ticks : DEFAULT_RANDOM_TICKS)
                                   : static_cast<long long>(script.size());
    install_headless_seams(o.bot ? static_cast<std::time_t>(seeded_wall_clock(o.seed))
                                 : CLOCK_START);
    if (new_world() != 0) {
        end_world();
        return STATUS_BAD_SETUP;
    }
    if (!o.record.empty()) {
        start_recording();
    }
    score = o.score;
    RandomPlayer player(o.seed);
    BotMemory bot(o.seed);
    TickResult result = TickResult::go_on;
    long long ticks = 0;
    bool limits_held = true;
    while (result == TickResult::go_on && ticks < limit) {
        const HeldKeys keys = o.bot      ? bot_decide(look(), bot).scancodes()
                              : o.random ? player.next_keys()
                                         : script[ticks];
        result = run_tick(keys);
        ++ticks;
        if (o.check) {
            limits_held = report_limits(o.seed) && limits_held;
        }
        compose_if_due(o, result);
        if (o.every > 0 && (result != TickResult::go_on || ticks % o.every == 0)) {
            std::printf("%s\n", format_state().c_str());
        }
    }
    std::printf("summary: ticks %lld score %d result %s boxes %d\n", ticks, score,
                result == TickResult::go_on ? "playing" : result_name(result), boxes_answered());
    const bool wrote = o.record.empty() || write_recording(o.record, finish_recording(result));
    end_world();
    if (!limits_held) {
        return STATUS_BROKEN_LIMIT;
    }
    return wrote ? 0 : STATUS_NO_MATCH;
}

struct SoakTotals {
    long long games = 0;
    long long ticks = 0;
    long long frames = 0;
    long long defeats = 0;
    long long leaves = 0;
    long long cut = 0;
    long long unlocked = 0;
    long long victories = 0;
    long long boxes = 0;
    long long broken = 0;
    int best_score = 0;
};

// The random player seldom gets past a few thousand points, so some games
// start late in the game: the cannon, its target and wave, and the victory
// screen are then played under the same checks as the rest.
std::int32_t head_start(std::uint32_t seed)
{
    // 11 points short of the screens, which need more than their scores.
    constexpr std::int32_t NEAR_VICTORY = VICTORY_SCORE - 10;  // points
    constexpr std::int32_t NEAR_UNLOCK = UNLOCK_SCORE - 10;    // points
    if (seed % 8 == 7) {
        return NEAR_VICTORY;
    }
    return seed % 4 == 3 ? NEAR_UNLOCK : 0;
}

// One soak game; false when the world could not be set up.
bool soak_game(const Options& o, std::uint32_t seed, long long budget, SoakTotals& t)
{
    install_headless_seams(CLOCK_START + seed);
    if (new_world() != 0) {
        end_world();
        return false;
    }
    score = head_start(seed);
    const std::int32_t start_score = score;
    RandomPlayer player(seed);
    TickResult result = TickResult::go_on;
    long long ticks = 0;
    const long long limit = std::min(budget, o.game_limit);
    while (result == TickResult::go_on && ticks < limit) {
        result = run_tick(player.next_keys());
        ++ticks;
        if (!report_limits(seed)) {
            ++t.broken;
            break;
        }
        if (o.compose > 0 && result == TickResult::go_on && cyclecount % o.compose == 0) {
            compose_frame();
            ++t.frames;
        }
    }
    std::printf("game seed %u start %d ticks %lld score %d result %s\n", seed, start_score, ticks,
                score, result == TickResult::go_on ? "cut" : result_name(result));
    ++t.games;
    t.ticks += ticks;
    t.defeats += result == TickResult::defeat;
    t.leaves += result == TickResult::leave || result == TickResult::victory_leave;
    t.cut += result == TickResult::go_on;
    t.unlocked += use_cannon != 0;
    t.victories += game_ended != 0;
    t.boxes += boxes_answered();
    t.best_score = std::max(t.best_score, score);
    end_world();
    return true;
}

int soak(const Options& o)
{
    SoakTotals t;
    for (std::uint32_t seed = o.seed; t.ticks < o.soak; ++seed) {
        if (!soak_game(o, seed, o.soak - t.ticks, t)) {
            return STATUS_BAD_SETUP;
        }
    }
    std::printf(
        "soak: games %lld ticks %lld frames %lld defeats %lld leaves %lld cut %lld unlocked %lld "
        "victories %lld boxes %lld best-score %d broken-limits %lld\n",
        t.games, t.ticks, t.frames, t.defeats, t.leaves, t.cut, t.unlocked, t.victories, t.boxes,
        t.best_score, t.broken);
    return t.broken == 0 ? 0 : STATUS_BROKEN_LIMIT;
}

}  // namespace

int main(int argc, char** argv)
{
    if (wants_help(argc, argv)) {
        std::fputs(USAGE, stdout);
        std::printf(HELP, DEFAULT_RANDOM_TICKS, DEFAULT_GAME_LIMIT);
        return 0;
    }
    Options options;
    if (!parse_options(argc, argv, options)) {
        return usage();
    }
    // The script is named from where the tool was started, the pictures from the data folder.
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) {
        for (std::string* path : {&options.script, &options.record, &options.replay}) {
            if (!path->empty() && path->front() != '/') {
                *path = std::string(here) + "/" + *path;
            }
        }
    }
    if (!options.data.empty() && chdir(options.data.c_str()) != 0) {
        std::fprintf(stderr, "rerador-headless: cannot enter the data folder %s\n",
                     options.data.c_str());
        return STATUS_BAD_SETUP;
    }
    if (!start_headless_library()) {
        std::fputs("rerador-headless: cannot start the Allegro library\n", stderr);
        return STATUS_BAD_SETUP;
    }
    if (options.sound) {
        sound::use_settings_file(false);
        sound::start(sound::Driver::silent, false);
    }
    const int status = options.soak > 0          ? soak(options)
                       : !options.replay.empty() ? play_replay(options)
                                                 : play_one(options);
    sound::stop();
    stop_headless_library();
    return status;
}
END_OF_MAIN()
