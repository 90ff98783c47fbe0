// The bot plays the real game in its window, for watching:
//
//   rerador-bot-demo [--seed N]
//
// Run it from the folder with the game's pictures, like the game. The bot
// looks at the world and holds its keys before every tick; box screens stay
// up for a moment so that they can be read, then the bot presses the key
// that closes them.
#include <allegro.h>

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/decimal.h"
#include "harness/bot.h"
#include "shell/record_game.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"

namespace {

rerador::BotMemory* memory = nullptr;

void bot_turn()
{
    rerador::hold_keys(rerador::bot_decide(rerador::look(), *memory));
}

void read_then_press(std::initializer_list<int> keys)
{
    rerador::rest_for(rerador::BOX_READING_MS);
    key[*keys.begin()] = 1;
}

bool parse_seed(int argc, char** argv, std::uint32_t& seed)
{
    if (argc == 1) {
        return true;
    }
    constexpr long LARGEST_SEED = 1'000'000;
    const std::optional<long> value =
        argc == 3 ? rerador::read_decimal<long>(argv[2], 0, LARGEST_SEED) : std::nullopt;
    if (argc != 3 || std::string(argv[1]) != "--seed" || !value) {
        std::fputs("usage: rerador-bot-demo [--seed N]   (N from 0 to 1000000)\n", stderr);
        return false;
    }
    seed = static_cast<std::uint32_t>(*value);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::uint32_t seed = 1;
    if (!parse_seed(argc, argv, seed)) {
        return 2;
    }
    rerador::BotMemory bot(seed);
    memory = &bot;
    rerador::before_tick = bot_turn;
    rerador::wait_for_keys = read_then_press;
    rerador::keep_best_games = false;  // the bot's games are not the player's
    return rerador::run();
}
END_OF_MAIN()
