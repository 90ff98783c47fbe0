// The troll: its meals from the tank, the tank's leak, and its face.
#include <allegro.h>

#include <cstdint>

#include "game.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// How many ticks the tank takes to lose one unit, from the score; a
// negative divisor leaks every |d|-th tick.
std::int32_t leak_divisor()
{
    std::int32_t d;
    if (score < UNLOCK_SCORE) {
        d = LEAK_SLOWEST - score / LEAK_POINTS_PER_STEP;
    } else if (score == UNLOCK_SCORE) {
        d = 1;
    } else {
        d = LEAK_AFTER_UNLOCK - (score - LEAK_RESTART_SCORE) / LEAK_POINTS_PER_LATE_STEP;
    }
    return d == 0 ? 1 : d;
}

void eat_meal()
{
    troll->meal_delay = MEAL_DELAY;
    troll_rerador->level -= MEAL_SIZE;
    score += MEAL_POINTS;
    bucket->capacity += MEAL_BUCKET_GROWTH;
    if (use_cannon) {
        cannon->cooldown = CANNON_QUICK_RELOAD;
    }
}

void show_face(BITMAP* face)
{
    troll->face = face;
    troll->face_ticks = 0;
}

}  // namespace

// The troll eats a meal from a deep tank when hungry again; otherwise the
// tank leaks at the score's rate. 1 when it ate.
int troll_uses_rerador()
{
    if (troll->meal_delay == 0 && troll_rerador->level > MEAL_LEVEL) {
        eat_meal();
        return 1;
    }
    if (troll->meal_delay > 0) {
        troll->meal_delay -= 1;
    }
    if (troll_rerador->level != 0 && cyclecount % leak_divisor() == 0) {
        troll_rerador->level -= 1;
    }
    return 0;
}

// The troll's face: eating when hungry and fed or when the tank is deep,
// then content, then normal again; normal whenever the tank is nearly empty.
void update_troll_sprite()
{
    const std::int32_t level = troll_rerador->level;
    troll->face_ticks += 1;
    if (troll->face == troll->face_normal && troll->face_ticks >= FACE_HUNGRY_TICKS &&
        level > FACE_FED_LEVEL) {
        show_face(troll->face_eating);
    }
    if (level > MEAL_LEVEL) {
        show_face(troll->face_eating);
    }
    if (troll->face == troll->face_eating && troll->face_ticks >= FACE_EATING_TICKS) {
        show_face(level > FACE_FED_LEVEL ? troll->face_content : troll->face_normal);
    }
    if (troll->face == troll->face_content && troll->face_ticks >= FACE_CONTENT_TICKS) {
        show_face(troll->face_normal);
        return;
    }
    if (level <= FACE_STARVING_LEVEL) {
        show_face(troll->face_normal);
    }
}

}  // namespace rerador
