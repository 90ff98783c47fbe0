// The keyboard commands of one tick: moving, filling and emptying the
// bucket, eating, the cannon's keys and the pause. They read the keys of
// the tick's input record only (tick_input), never the keyboard itself.
#include <cstdint>

#include "action.h"
#include "game.h"
#include "modal_screens.h"
#include "rules.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

InputRecord tick_input;

namespace {

// The state of the Pause key when the keyboard commands last acted on it.
bool pause_key_seen = false;

void apply_movement_keys()
{
    if (tick_input.has(GameKey::up)) {
        move_pl_up(perso->speed);
    }
    if (tick_input.has(GameKey::down)) {
        move_pl_down(perso->speed);
    }
    if (tick_input.has(GameKey::left)) {
        move_pl_left(perso->speed);
    }
    if (tick_input.has(GameKey::right)) {
        move_pl_right(perso->speed);
    }
}

// One unit from the flood into the bucket; every fifth scoop (the first
// one of the game included) lowers the flood by one.
void fill_bucket()
{
    if (bucket->content < bucket->capacity && is_player_in_rerador() &&
        flooding_rerador->level > 0 && !is_player_near_dump() && !(perso->flags & FLAG_EMPTIED)) {
        perso->flags |= FLAG_SPEED_DIRTY | FLAG_FILLED;
        bucket->content += 1;
        bucket->scoops_left -= 1;
        if (bucket->scoops_left <= 0) {
            flooding_rerador->level -= 1;
            bucket->scoops_left = SCOOPS_PER_FLOOD_UNIT;
        }
    }
}

// One unit from the bucket into the open dump: a point, and the troll's tank
// gets it unless it is full to the brim.
void empty_bucket()
{
    if (is_player_near_dump() && bucket->content > 0 && !(perso->flags & FLAG_FILLED)) {
        perso->flags |= FLAG_SPEED_DIRTY | FLAG_EMPTIED;
        score += 1;
        bucket->content -= 1;
        if (troll_rerador->level < TANK_TOP_LEVEL) {
            troll_rerador->level += 1;
        }
    }
}

// Space fills or empties; within one press it never does both.
void apply_action_key()
{
    if (tick_input.has(GameKey::space)) {
        fill_bucket();
        empty_bucket();
    } else {
        perso->flags &= ~(FLAG_FILLED | FLAG_EMPTIED);
    }
}

// A bite of the flood restores energy; every second bite lowers the flood.
void eat_bite()
{
    if (!tick_input.has(GameKey::enter) || !is_player_in_rerador() ||
        flooding_rerador->level <= 0 || perso->stomach_room == 0) {
        return;
    }
    perso->stomach_room -= 1;
    perso->energy = perso->energy > BITE_FULL_THRESHOLD
                        ? ENERGY_MAX
                        : static_cast<std::int16_t>(perso->energy + BITE_ENERGY);
    if (perso->flags & FLAG_HALF_BITE) {
        flooding_rerador->level -= 1;
        perso->flags &= ~FLAG_HALF_BITE;
    } else {
        perso->flags |= FLAG_HALF_BITE;
    }
}

void apply_cannon_keys()
{
    if (tick_input.has(GameKey::control) && cannon->angle < CANNON_ANGLE_MAX) {
        cannon->angle = static_cast<std::int16_t>(cannon->angle + 1);
    }
    if (tick_input.has(GameKey::alt) && cannon->angle != CANNON_ANGLE_MIN) {
        cannon->angle = static_cast<std::int16_t>(cannon->angle - 1);
    }
    if (tick_input.has(GameKey::shift) && cannon->cooldown == 0) {
        fire_wave();
    }
}

// P pauses for as long as it is held. The Pause key is a toggle in the X11
// keyboard driver: a press sets key[KEY_PAUSE], the next press clears it, and
// its release is never reported. So every change of that key is one press;
// a change made while the box was up is taken as part of that pause (the
// box leaves the keys held when play resumes in the tick's record). A window
// that lost the focus pauses as P does.
void apply_pause_keys()
{
    const bool pause_pressed = tick_input.has(GameKey::pause) != pause_key_seen;
    if (pause_pressed || tick_input.has(GameKey::p) || tick_input.has(GameKey::focus_lost)) {
        pause();
        pause_key_seen = tick_input.has(GameKey::pause);
    }
}

}  // namespace

TickResult get_keypress()
{
    if (tick_input.has(GameKey::escape)) {
        return TickResult::leave;
    }
    apply_movement_keys();
    apply_action_key();
    eat_bite();
    apply_cannon_keys();
    apply_pause_keys();
    return TickResult::go_on;
}

void forget_pause_key()
{
    pause_key_seen = false;
}

bool pause_key_state()
{
    return pause_key_seen;
}

void set_pause_key_state(bool held)
{
    pause_key_seen = held;
}

}  // namespace rerador
