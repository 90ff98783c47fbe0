// How far a real game's ticks fall from its clocks, as its replay shows it:
// the lag a replay's proof must allow (LAG_TICKS in src/replay/replay_proof.h).
//
//   rerador-replay-lag play SEED [CLOSE_TICK]   the bot plays the game in its
//       window, pausing at random ticks, until Escape on the victory screen
//       (or the close button at CLOSE_TICK); the game is recorded as any is
//   rerador-replay-lag measure FILE...          plays each recording back and
//       prints the least lag its seconds and its clock readings need
//
// bench/replay_lag.sh runs both on a loaded machine.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>

#include "harness/bot.h"
#include "harness/headless.h"
#include "replay/playback.h"
#include "replay/replay_proof.h"
#include "replay/replay_store.h"
#include "shell/recording.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"
#include "world/world.h"

using namespace rerador;

namespace {

constexpr int PAUSE_ONE_IN = 1500;           // ticks: a pause every half minute or so
constexpr int LONGEST_ANSWER_MS = 900;       // a box screen stays up this long at most
constexpr std::uint32_t MOST_LAG = 1000000;  // ticks: beyond any real game

BotMemory* memory = nullptr;
std::mt19937 chance;
long close_at = -1;

void bot_turn()
{
    hold_keys(bot_decide(look(), *memory));
    key[KEY_P] = std::uniform_int_distribution<int>(1, PAUSE_ONE_IN)(chance) == 1;
    if (close_at >= 0 && cyclecount >= close_at) {
        close_requested = true;
    }
}

// Each box is answered after a while; the victory screen with Escape, to end.
void answer(std::initializer_list<int> keys)
{
    rest(static_cast<unsigned>(std::uniform_int_distribution<int>(0, LONGEST_ANSWER_MS)(chance)));
    key[KEY_P] = 0;
    bool victory = false;
    for (int k : keys) {
        victory = victory || k == KEY_ESC;
    }
    key[victory ? KEY_ESC : KEY_ENTER] = 1;
}

int play_in_window(unsigned seed, long close_tick)
{
    chance.seed(seed);
    close_at = close_tick;
    BotMemory bot(seed);
    memory = &bot;
    before_tick = bot_turn;
    wait_for_keys = answer;
    wait_for_typed_key = [](void (*)()) {};  // the end screen ends at once
    return run();
}

std::uint32_t least(const replay::Replay& r, const replay::Course& course, bool seconds)
{
    std::string why;
    std::uint32_t low = 0;
    std::uint32_t high = MOST_LAG;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const bool passes = seconds ? replay::seconds_follow_ticks(r, course, middle, why)
                                    : replay::clock_follows_ticks(r, course, middle, why);
        (passes ? high : low) = passes ? middle : middle + 1;
    }
    return low;
}

int measure(int count, char** files)
{
    if (!start_headless_library()) {
        return 1;
    }
    int status = 0;
    for (int i = 0; i < count; ++i) {
        replay::Replay r;
        std::string error;
        if (!replay::load(files[i], r, error)) {
            std::fprintf(stderr, "rerador-replay-lag: %s\n", error.c_str());
            status = 1;
            continue;
        }
        install_headless_seams(0);
        new_world();
        start_playback(r, nullptr);
        TickResult result = TickResult::go_on;
        for (std::uint32_t t = 0; result == TickResult::go_on && t < r.ticks; ++t) {
            result = run_tick({});
        }
        const PlaybackOutcome outcome = finish_playback(result);
        end_world();
        unsigned long long readings = 0;
        for (const replay::TickSpan& span : outcome.course.readings) {
            readings += span.count;
        }
        std::printf(
            "%s: ticks %u seconds %d boxes %zu readings %llu end %s%s; least lag: "
            "seconds %u, clock %u\n",
            files[i], r.ticks, r.seconds, outcome.course.box_ticks.size(), readings,
            replay::ending_name(r.ending), outcome.diverged ? " (diverged)" : "",
            least(r, outcome.course, true), least(r, outcome.course, false));
    }
    stop_headless_library();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "play" && (argc == 3 || argc == 4)) {
        return play_in_window(static_cast<unsigned>(std::atoi(argv[2])),
                              argc == 4 ? std::atol(argv[3]) : -1);
    }
    if (mode == "measure" && argc > 2) {
        return measure(argc - 2, argv + 2);
    }
    std::fputs("usage: rerador-replay-lag play SEED [CLOSE_TICK] | measure FILE...\n", stderr);
    return 2;
}
END_OF_MAIN()
