// The bot plays the real game in its window, for watching:
//
//   rerador-bot-demo [--seed N]
//
// Run it from the folder with the game's pictures, like the game. The bot
// looks at the world and holds its keys before every tick; box screens stay
// up for a moment so that they can be read, then the bot presses the key
// that closes them.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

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
    char* end = nullptr;
    errno = 0;
    const long value = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
    if (argc != 3 || std::string(argv[1]) != "--seed" || errno != 0 || end == argv[2] ||
        *end != '\0' || value < 0 || value > 1'000'000) {
        std::fputs("usage: rerador-bot-demo [--seed N]   (N from 0 to 1000000)\n", stderr);
        return false;
    }
    seed = static_cast<std::uint32_t>(value);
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
