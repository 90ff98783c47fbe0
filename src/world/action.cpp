#include "action.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "rules.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// Whole pixels of a speed, truncated toward zero.
int whole_steps(float speed)
{
    return static_cast<int>(speed);
}

void spend_step_energy()
{
    perso->energy = static_cast<std::int16_t>(perso->energy - STEP_ENERGY_COST);
}

bool can_step_left()
{
    return signed_of(perso->x) > FIELD_NEAR_LIMIT;
}
bool can_step_right()
{
    return signed_of(perso->x) + perso->w <= FIELD_RIGHT_LIMIT;
}
bool can_step_up()
{
    return signed_of(perso->y) > FIELD_NEAR_LIMIT;
}
bool can_step_down()
{
    return signed_of(perso->y) + perso->h <= FIELD_BOTTOM_LIMIT;
}

// One movement call: n one-pixel attempts (a blocked one still counts), one
// unit of energy, and the fraction of the speed carried into `fraction`
// with the sign of the direction.
int move(float speed, bool (*can_step)(), std::uint32_t& position, int direction, float& fraction)
{
    const int n = whole_steps(speed);
    for (int i = 0; i < n; ++i) {
        if (can_step()) {
            position = static_cast<std::uint32_t>(signed_of(position) + direction);
        }
    }
    spend_step_energy();
    const float rest = speed - static_cast<float>(n);
    fraction = direction < 0 ? fraction - rest : fraction + rest;
    return n;
}

}  // namespace

int move_pl_left(float speed)
{
    return move(speed, can_step_left, perso->x, -1, perso->fx);
}

int move_pl_right(float speed)
{
    return move(speed, can_step_right, perso->x, +1, perso->fx);
}

int move_pl_up(float speed)
{
    return move(speed, can_step_up, perso->y, -1, perso->fy);
}

int move_pl_down(float speed)
{
    return move(speed, can_step_down, perso->y, +1, perso->fy);
}

// Air while inside the flood, then energy; air comes back outside it.
void update_player_diving()
{
    if (is_player_in_rerador()) {
        if (perso->air > 0) {
            perso->air -= 1;
        } else {
            perso->energy = static_cast<std::int16_t>(perso->energy - DROWNING_ENERGY_COST);
        }
    } else if (perso->air <= AIR_MAX - AIR_REFILL) {
        perso->air += AIR_REFILL;
    }
}

// The heavier the bucket, the slower the player.
void compute_player_speed()
{
    const double load = static_cast<double>(bucket->content);
    perso->speed = static_cast<float>(
        perso->base_speed * std::exp(-(LOAD_SLOWDOWN / bucket->capacity) * load) + SPEED_FLOOR);
}

// The player's top edge is above the flood's lower edge.
int is_player_in_rerador()
{
    const std::int64_t flood_bottom =
        static_cast<std::int64_t>(flooding_rerador->y) + flooding_rerador->level;
    return signed_of(perso->y) < flood_bottom ? 1 : 0;
}

// The player stands within reach of the open dump.
int is_player_near_dump()
{
    const Dump* open = dump->active ? dump : dump2->active ? dump2 : nullptr;
    if (open == nullptr) {
        return 0;
    }
    const std::int64_t reach_x = open == dump ? DUMP_RIGHT_REACH_X : DUMP_LEFT_REACH_X;
    const std::int64_t dx = std::llabs(signed_of(perso->x) - open->x);
    const std::int64_t dy = std::llabs(signed_of(perso->y) - open->y);
    return dx <= reach_x && dy <= DUMP_REACH_Y ? 1 : 0;
}

// Launches a wave one pixel beyond the barrel's end; a wave in flight is replaced.
void fire_wave()
{
    const double a = cannon->angle * CANNON_PI / DEGREES_PER_HALF_TURN;
    const double reach = cannon->length + 1;
    wave->x =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(cannon->x + std::cos(a) * reach));
    wave->y =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(cannon->y - std::sin(a) * reach));
    wave->angle = cannon->angle;
    wave->phase = static_cast<std::int16_t>(std::rand() % WAVE_PHASE_RANGE);
    wave->active = 1;
    wave->fx = 0;
    wave->fy = 0;
    cannon->cooldown = CANNON_RELOAD;
}

}  // namespace rerador
