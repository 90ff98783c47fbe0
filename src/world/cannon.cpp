// The Reradortor: the cannon's reload, the target's moves and the wave's
// flight and hit.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "game.h"
#include "rules.h"
#include "seams.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// Draws the target's next stay: its timer, then x, then y. A flood exactly
// at the clearance leaves no range for the height, so the height is kept.
void relocate_target()
{
    target->timer = std::rand() % TARGET_TIMER_RANGE;
    // rand() reaches 2^31 - 1: the sums are made in 64 bits so they never overflow.
    const std::int64_t base = static_cast<std::int64_t>(score) + cyclecount;
    target->x = static_cast<std::int32_t>((base + std::rand()) % TARGET_X_RANGE + TARGET_MARGIN);
    const std::int64_t heights =
        static_cast<std::int64_t>(flooding_rerador->level) - TARGET_FLOOD_CLEARANCE;
    const std::int64_t draw = base + std::rand();
    if (heights != 0) {
        target->y = static_cast<std::int32_t>(draw % heights + TARGET_MARGIN);
    }
}

// The wave's hit: the flood is knocked back and the player restored and rewarded.
void reward_hit()
{
    score += HIT_POINTS;
    wave->active = 0;
    cannon->cooldown = CANNON_QUICK_RELOAD;
    bucket->capacity += HIT_BUCKET_GROWTH;
    perso->energy = ENERGY_MAX;
    flooding_rerador->level = HIT_FLOOD_LEVEL;
    troll_rerador->level += HIT_TANK_GAIN;
    if (target->timer > TARGET_TIMER_AFTER_HIT) {
        target->timer = TARGET_TIMER_AFTER_HIT;
    }
}

// Advances the wave one pixel along its direction: the whole part moves the
// position now, the fraction goes to the accumulators.
void advance_wave(double c, double s)
{
    const double whole_c = std::trunc(c);
    const double whole_s = std::trunc(s);
    wave->x = static_cast<std::uint32_t>(signed_of(wave->x) + static_cast<std::int64_t>(whole_c));
    wave->y = static_cast<std::uint32_t>(signed_of(wave->y) - static_cast<std::int64_t>(whole_s));
    wave->fx = static_cast<float>(wave->fx + (c - whole_c));
    wave->fy = static_cast<float>(wave->fy - (s - whole_s));
}

bool is_wave_out_of_box()
{
    const std::int64_t x = signed_of(wave->x);
    return x < WAVE_MIN_X || x > WAVE_MAX_X || signed_of(wave->y) < WAVE_MIN_Y;
}

}  // namespace

std::time_t (*wall_clock)() = [] { return std::time(nullptr); };

void update_cannon()
{
    if (cannon->cooldown != 0) {
        cannon->cooldown -= 1;
    }
}

// The target moves when its timer runs out exactly at 0.
void update_target()
{
    target->timer -= 1;
    std::srand(static_cast<unsigned>(wall_clock() + score));
    if (target->timer == 0) {
        relocate_target();
    }
}

// Flies the wave one pixel, ends it outside its box, rewards a hit of its
// far end on the target, and lets it slow the flood. 1 when no wave flies.
int update_wave()
{
    if (!wave->active) {
        return 1;
    }
    const double a = wave->angle * CANNON_PI / DEGREES_PER_HALF_TURN;
    const double c = std::cos(a);
    const double s = std::sin(a);
    wave->phase = static_cast<std::int16_t>(wave->phase + WAVE_PHASE_STEP);
    advance_wave(c, s);
    if (is_wave_out_of_box()) {
        wave->active = 0;
    }
    const std::int64_t tipx = static_cast<std::int64_t>(signed_of(wave->x) + c * wave->w);
    const std::int64_t tipy = static_cast<std::int64_t>(signed_of(wave->y) - s * wave->w);
    if (std::llabs(target->x - tipx) <= HIT_REACH && std::llabs(target->y - tipy) <= HIT_REACH) {
        reward_hit();
    }
    const std::int64_t flood_bottom =
        static_cast<std::int64_t>(flooding_rerador->y) + flooding_rerador->level;
    if (tipy >= 0 && tipy < flood_bottom && cyclecount % SLOWDOWN_PERIOD == 0) {
        flooding_rerador->level -= 1;
    }
    return 0;
}

}  // namespace rerador
