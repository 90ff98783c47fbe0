// The world step: one tick of every rule, in the game's order, and the
// unlock, defeat and victory checks that end it.
#include <allegro.h>

#include <cstdint>

#include "action.h"
#include "game.h"
#include "modal_screens.h"
#include "rules.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// Turns at most one pixel of each accumulator into a whole-pixel move.
// A blocked move leaves the accumulator as it is, so it may grow.
void settle_axis(std::uint32_t& position, float& fraction, std::int64_t far_limit)
{
    if (fraction <= -HALF_PIXEL && position != 0) {
        position -= 1;
        fraction += 1;
    }
    if (fraction > HALF_PIXEL && signed_of(position) <= far_limit) {
        position += 1;
        fraction -= 1;
    }
}

// Per-tick upkeep of the player's speed and stomach.
void update_player_upkeep()
{
    if (perso->flags & FLAG_SPEED_DIRTY) {
        compute_player_speed();
        perso->flags &= ~FLAG_SPEED_DIRTY;
    }
    // An empty bucket gives exactly the base speed, not the formula's.
    if (bucket->content == 0) {
        perso->speed = perso->base_speed;
    }
    if (perso->stomach_room < STOMACH_ROOM_MAX && (cyclecount & STOMACH_REGAIN_MASK) == 0) {
        perso->stomach_room += 1;
    }
}

// The tank fills upward from the field's bottom row.
void settle_tank_surface()
{
    troll_rerador->y = TANK_BOTTOM - troll_rerador->level;
}

void update_reradortor()
{
    if (use_cannon) {
        update_target();
        update_cannon();
        update_wave();
    }
}

// Above the unlock score the cannon is given once, with its splash screen.
void check_unlock()
{
    if (score > UNLOCK_SCORE && !use_cannon) {
        use_cannon = 1;
        cannon_splash();
    }
}

bool is_defeat()
{
    return perso->energy <= 0 || flooding_rerador->level >= FLOOD_DEFEAT_LEVEL;
}

// Above the victory score the victory screen shows once; its answer is the step's.
TickResult check_victory()
{
    if (score > VICTORY_SCORE && !game_ended) {
        game_ended = 1;
        return victory_screen();
    }
    return TickResult::go_on;
}

}  // namespace

TickResult move_everyone()
{
    round_integer_coordinates();
    settle_tank_surface();
    update_player_upkeep();
    update_player_diving();
    update_troll_sprite();
    troll_uses_rerador();
    update_rerador_flow();
    update_dump();
    update_reradortor();
    check_unlock();
    return is_defeat() ? TickResult::defeat : check_victory();
}

void round_integer_coordinates()
{
    settle_axis(perso->x, perso->fx, FIELD_RIGHT_LIMIT - perso->w);
    settle_axis(perso->y, perso->fy, FIELD_BOTTOM_LIMIT - perso->h);
    if (wave->active) {
        settle_axis(wave->x, wave->fx, FIELD_RIGHT_LIMIT);
        settle_axis(wave->y, wave->fy, FIELD_BOTTOM_LIMIT);
    }
}

}  // namespace rerador
