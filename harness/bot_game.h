// One seeded game played by the bot through the real world step and keyboard
// commands, with what a balance study needs recorded along the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rerador {

enum class BotEnding {
    victory,     // past the victory score
    energy,      // defeat: the energy ran out
    flood,       // defeat: the flood reached the bottom of the field
    tick_limit,  // still playing when the limit came
};

const char* ending_name(BotEnding ending);

struct BotGameOptions {
    std::uint32_t seed = 1;           // seeds the bot's hesitations and the target's moves
    std::int32_t tick_limit = 90000;  // ticks before the game is called off
    bool stop_at_unlock = false;      // end the game once the Reradortor is unlocked
    std::int32_t sample_every = 10;   // ticks between two samples of the curves
    bool fires = true;                // the bot uses the Reradortor
};

// The curves of a game, one sample every sample_every ticks.
struct BotSample {
    std::int32_t tick;
    std::int32_t score;
    std::int32_t flood_level;
    std::int32_t tank_level;
};

struct BotGame {
    std::uint32_t seed = 0;
    BotEnding ending = BotEnding::tick_limit;
    std::int32_t end_tick = 0;       // ticks played
    std::int32_t unlock_tick = -1;   // tick that unlocked the Reradortor, or -1
    std::int32_t victory_tick = -1;  // tick that passed the victory score, or -1
    std::int32_t final_score = 0;
    std::int32_t bites = 0;                // bites the character ate
    std::vector<std::int32_t> meal_ticks;  // ticks at which the troll ate a meal
    std::vector<std::int32_t> hit_ticks;   // ticks at which a wave hit the target
    std::vector<BotSample> samples;
};

// Seeds that start at distinct seconds; seed S starts where S % SEEDED_CLOCKS does.
constexpr std::uint32_t SEEDED_CLOCKS = 10000;

// The wall-clock second a seeded game starts at (the clock then runs with
// the ticks): the target's moves depend on it, so fixing it makes the game
// repeatable. Always a second in the past.
std::int64_t seeded_wall_clock(std::uint32_t seed);

// Plays one game with the bot through the headless driver, box screens
// answered with Enter. The library must be up (start_headless_library), and
// the pictures in the working directory.
// A game that cannot be set up comes back with end_tick 0 and `error` set.
BotGame play_bot_game(const BotGameOptions& options, std::string* error = nullptr);

}  // namespace rerador
