/*
 * Turns two snapshots of the world into the set of sounds for the tick between them. hear_world
 * copies the values out of the world records, and cues compares the older copy with the newer
 * without touching the world. Most sounds come from a change between the two, while the low air
 * and low energy warnings depend on the newer one alone.
 */
#include "hearing.h"

#include "world/action.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador::sound {

namespace {

void cue(Cues& c, Sound s)
{
    c.set(static_cast<std::size_t>(s));
}

// The points a tick gave that neither the pour nor a meal explains: hits.
bool was_hit(const Hearing& before, const Hearing& after, bool meal)
{
    // A drop in the bucket is counted as one point per unit: from 30 to 10 units with the score up
    // 20, nothing is left over and no hit is heard.
    const std::int32_t poured = before.bucket_content > after.bucket_content
                                    ? before.bucket_content - after.bucket_content
                                    : 0;
    const std::int32_t rest = after.score - before.score - poured - (meal ? MEAL_POINTS : 0);
    return rest >= HIT_POINTS;
}

bool is_dump_tick(const Hearing& before, const Hearing& after)
{
    const std::int32_t t = after.dump_timer;
    // The timer must have moved, so one standing still on a multiple of the period does not tick
    // again; a tick in which the dumps switch sides is left out too.
    return before.right_dump_open == after.right_dump_open && t != before.dump_timer && t > 0 &&
           t <= dump_warning_ticks && t % dump_tick_period == 0;
}

}  // namespace

Hearing hear_world()
{
    Hearing h;
    h.bucket_content = bucket->content;
    h.score = score;
    h.half_bite = (perso->flags & FLAG_HALF_BITE) != 0;
    h.meal_delay = troll->meal_delay;
    h.right_dump_open = dump->active != 0;
    // Follows whichever dump is open, so the timer jumps to another record when the sides change.
    h.dump_timer = dump->active ? dump->timer : dump2->timer;
    h.in_flood = is_player_in_rerador() != 0;
    h.air = perso->air;
    h.energy = perso->energy;
    h.cannon_unlocked = use_cannon != 0;
    h.cannon_cooldown = cannon->cooldown;
    h.victory_shown = game_ended != 0;
    return h;
}

Cues cues(const Hearing& before, const Hearing& after)
{
    Cues c;
    // The delay going up marks a meal; was_hit needs this as well, to take the meal's points off.
    const bool meal = after.meal_delay > before.meal_delay;
    if (after.bucket_content > before.bucket_content) {
        cue(c, Sound::fill);
    }
    if (after.bucket_content < before.bucket_content) {
        cue(c, Sound::pour);
    }
    // The flag flips with each bite, so a change either way counts.
    if (after.half_bite != before.half_bite) {
        cue(c, Sound::bite);
    }
    if (meal) {
        cue(c, Sound::meal);
    }
    if (after.right_dump_open != before.right_dump_open) {
        cue(c, Sound::dump_switch);
    }
    if (is_dump_tick(before, after)) {
        cue(c, Sound::dump_tick);
    }
    // Cued on every tick the condition holds, which is what keeps a repeating sound going.
    if (after.in_flood && after.air < low_air_limit) {
        cue(c, Sound::low_air);
    }
    if (after.energy < low_energy_limit) {
        cue(c, Sound::low_energy);
    }
    if (after.cannon_unlocked && !before.cannon_unlocked) {
        cue(c, Sound::unlock);
    }
    // Reaching the full reload value marks the shot; the second test stops a repeat while the
    // value stays there.
    if (after.cannon_cooldown == CANNON_RELOAD && before.cannon_cooldown != CANNON_RELOAD) {
        cue(c, Sound::fire);
    }
    if (was_hit(before, after, meal)) {
        cue(c, Sound::hit);
    }
    if (after.victory_shown && !before.victory_shown) {
        cue(c, Sound::victory);
    }
    return c;
}

bool is_repeating(Sound s)
{
    switch (s) {
        case Sound::fill:
        case Sound::pour:
        case Sound::bite:
        case Sound::low_air:
        case Sound::low_energy:
            return true;
        default:
            return false;
    }
}

Sound end_jingle(TickResult result)
{
    // Every result but defeat gives the leave jingle, so the caller must first rule out go_on, as
    // after_tick does.
    return result == TickResult::defeat ? Sound::defeat : Sound::leave;
}

}  // namespace rerador::sound
