/*
 * Turns the state that play() leaves behind into one entry among the best games, and prints those
 * games as a table. The id is drawn before the game and held here, so that the entry and the
 * replay kept under current_game_id() share it; start_game_record() therefore has to run before
 * each recorded game. Storage trouble is gathered as notes and printed.
 */
#include "record_game.h"

#include <cstdio>
#include <vector>

#include "base/exit_status.h"
#include "best/best_games.h"
#include "shell.h"
#include "store/safe_file.h"
#include "view/display.h"
#include "world/world.h"

namespace rerador {

bool keep_best_games = true;

namespace {

std::string game_id;

void print_notes(const std::vector<std::string>& notes)
{
    for (const std::string& note : notes) {
        std::fprintf(stderr, "rerador: %s\n", note.c_str());
    }
}

}  // namespace

Ending ending_of(TickResult result, bool closed)
{
    // Tested before the result, because play() turns a close into TickResult::leave: a window
    // closed in play would otherwise count as a game the player left.
    if (closed) {
        return Ending::closed;
    }
    switch (result) {
        case TickResult::leave:
            return Ending::leave;
        case TickResult::victory_leave:
            return Ending::victory_leave;
        case TickResult::defeat:
            return Ending::defeat;
        default:
            return Ending::closed;  // stopped from outside before the rules ended it
    }
}

void start_game_record()
{
    game_id = best::new_game_id();
}

const std::string& current_game_id()
{
    return game_id;
}

bool record_finished_game(TickResult result)
{
    // Cleared first, so that nothing from an earlier game stays set when recording is off.
    best_shown = BestShown{};
    if (!keep_best_games) {
        return false;
    }
    best::Game game;
    game.score = score;
    game.seconds = nb_fps_cycles;
    game.ending = ending_of(result, closed_in_play);
    game.victory = game_ended != 0;
    game.date = best::now_date();
    game.id = game_id;
    std::vector<std::string> notes;
    const best::Recorded recorded = best::record(game, store::data_folder(), notes);
    print_notes(notes);
    best_shown.known = recorded.any_best;
    best_shown.best_score = recorded.best_score;
    best_shown.place = recorded.place;
    return recorded.kept;
}

int print_best_games()
{
    std::vector<best::Game> games;
    std::vector<std::string> notes;
    const bool known = best::read_games(store::data_folder(), games, notes);
    print_notes(notes);
    if (!known) {
        return EXIT_NO_START;
    }
    std::fputs(best::table_text(games).c_str(), stdout);
    return EXIT_PLAYED;
}

}  // namespace rerador
