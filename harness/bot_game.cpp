#include "bot_game.h"

#include "bot.h"
#include "headless.h"
#include "shell/seams.h"
#include "view/display.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// Every seeded clock lies in the past (September 2020 to March 2023), so that
// a recording of a seeded game verifies: no verifier takes a game played
// after its present.
constexpr std::int64_t SEEDED_CLOCK_BASE = 1'600'000'000;  // s: 2020-09-13T12:26:40Z
constexpr std::int64_t SEEDED_CLOCK_STRIDE = 7919;         // s between two seeds' clocks

// One tick's score gain is the unit emptied (0 or 1) plus 1000 per meal and
// 500 per hit, at most one of each: the gain alone tells them apart.
void note_score_gain(BotGame& game, std::int32_t tick, std::int32_t gain)
{
    const std::int32_t halves = (gain - gain % HIT_POINTS) / HIT_POINTS;
    if (halves >= MEAL_POINTS / HIT_POINTS) {
        game.meal_ticks.push_back(tick);
    }
    if (halves % (MEAL_POINTS / HIT_POINTS) != 0) {
        game.hit_ticks.push_back(tick);
    }
}

void sample(BotGame& game, std::int32_t tick)
{
    game.samples.push_back({tick, score, flooding_rerador->level, troll_rerador->level});
}

// Runs one tick and records what it changed; false when the game is over.
bool play_tick(BotGame& game, BotMemory& memory, const BotGameOptions& options)
{
    const std::int32_t tick = cyclecount;
    const HeldKeys keys = bot_decide(look(), memory).scancodes();
    const std::int32_t score_before = score;
    const std::uint32_t half_bite_before = perso->flags & FLAG_HALF_BITE;
    const std::uint8_t unlocked_before = use_cannon;

    const TickResult result = run_tick(keys);
    note_score_gain(game, tick, score - score_before);
    game.bites += (perso->flags & FLAG_HALF_BITE) != half_bite_before ? 1 : 0;
    if (use_cannon != 0 && unlocked_before == 0) {
        game.unlock_tick = tick;
    }
    game.end_tick = tick + 1;
    if (result == TickResult::defeat) {
        game.ending = perso->energy <= 0 ? BotEnding::energy : BotEnding::flood;
        return false;
    }
    if (game_ended != 0) {
        game.victory_tick = tick;
        game.ending = BotEnding::victory;
        return false;
    }
    if (cyclecount % options.sample_every == 0) {
        sample(game, cyclecount);
    }
    return !(options.stop_at_unlock && game.unlock_tick >= 0) && cyclecount < options.tick_limit;
}

}  // namespace

const char* ending_name(BotEnding ending)
{
    switch (ending) {
        case BotEnding::victory:
            return "victory";
        case BotEnding::energy:
            return "energy ran out";
        case BotEnding::flood:
            return "field flooded";
        case BotEnding::tick_limit:
            return "tick limit";
    }
    return "?";
}

std::int64_t seeded_wall_clock(std::uint32_t seed)
{
    return SEEDED_CLOCK_BASE +
           SEEDED_CLOCK_STRIDE * static_cast<std::int64_t>(seed % SEEDED_CLOCKS);
}

BotGame play_bot_game(const BotGameOptions& options, std::string* error)
{
    BotGame game;
    game.seed = options.seed;
    // The seams are put back afterwards, so a caller's own game is untouched.
    const auto own_clock = wall_clock;
    const auto own_wait = wait_for_keys;
    install_headless_seams(static_cast<std::time_t>(seeded_wall_clock(options.seed)));
    if (new_world() == 0) {
        sample(game, 0);
        BotMemory memory(options.seed, options.fires);
        while (play_tick(game, memory, options)) {
        }
        sample(game, game.end_tick);
        game.final_score = score;
    } else if (error != nullptr) {
        *error = "the pictures are missing from the working directory";
    }
    end_world();
    wall_clock = own_clock;
    wait_for_keys = own_wait;
    return game;
}

}  // namespace rerador
