// The factory's flood: its rise, the tide, and the bubbles of both pools.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

namespace {

// The flood's own rise: a steady unit, the score-dependent period, and
// the quick refill of a shallow flood.
void raise_flood()
{
    ReradorPool& n = *flooding_rerador;
    if (cyclecount % FLOOD_STEADY_PERIOD == 0) {
        n.level += 1;
    }
    if (rerador_flow_delay < rerador_flow_spd) {
        rerador_flow_delay += 1;
    } else if (rerador_flow_spd > 0) {
        n.level += 1;
        rerador_flow_delay = 0;
    } else if ((cyclecount & 1) != 0) {
        n.level += 1;  // no period left: every odd tick
    }
    rerador_flow_spd = FLOOD_START_PERIOD - score / FLOOD_POINTS_PER_PERIOD;
    if (n.level < FLOOD_REFILL_LEVEL) {
        n.level += 1;
    }
}

// The tide: the drift changes on every fifth tick and pays out at most one
// unit of level on each of the others.
void move_tide()
{
    ReradorPool& n = *flooding_rerador;
    if (cyclecount % TIDE_PERIOD != 0) {
        if (n.drift > HALF_PIXEL) {
            n.level += 1;
            n.drift -= TIDE_UNIT;
        }
        if (n.drift < -HALF_PIXEL) {
            n.level -= 1;
            n.drift += TIDE_UNIT;
        }
    } else {
        n.drift = static_cast<float>(
            n.drift + TIDE_AMPLITUDE * std::sin(cyclecount * POOL_PI / DEGREES_PER_HALF_TURN));
    }
}

// Shrinks and ages a living bubble; each rule sees the radius the one
// before left.
void age_bubble(Bubble& b)
{
    for (const BubbleShrink& shrink : BUBBLE_SHRINKS) {
        if (b.life <= shrink.life && b.radius == shrink.radius) {
            b.radius = static_cast<std::int8_t>(shrink.radius - 1);
        }
    }
    b.life = static_cast<std::int16_t>(b.life - 1);
}

// Draws a new bubble for `pool`: life, x, y, radius, in this order. A
// flood at level -1 leaves no room for a height (the range would be
// empty), so the bubble waits for the next tick and draws nothing.
void regenerate_bubble(Bubble& b, const ReradorPool& pool, int x_offset, int depth)
{
    const int heights = pool.level + 1;
    if (heights == 0) {
        return;
    }
    b.life = static_cast<std::int16_t>(std::rand() % BUBBLE_LIFE_RANGE);
    b.x = std::rand() % (pool.w - 2 * BUBBLE_MARGIN) + x_offset + BUBBLE_MARGIN;
    b.y = std::rand() % heights + depth;
    b.radius = static_cast<std::int8_t>(std::rand() % BUBBLE_RADIUS_RANGE);
}

void update_bubbles(ReradorPool& pool, int count, int x_offset, int depth)
{
    for (int i = 0; i < count; ++i) {
        Bubble& b = pool.bubbles[i];
        if (b.life != 0) {
            age_bubble(b);
        } else {
            regenerate_bubble(b, pool, x_offset, depth);
        }
    }
}

}  // namespace

// The factory's flood: its rise, the tide, and the bubbles of both pools.
void update_rerador_flow()
{
    raise_flood();
    move_tide();
    // Reseeded every tick, so the bubbles depend only on the tick and the score.
    std::srand(static_cast<unsigned>(static_cast<std::int64_t>(cyclecount) + score));
    update_bubbles(*flooding_rerador, POOL_BUBBLES, 0, FLOOD_BUBBLE_DEPTH);
    update_bubbles(*troll_rerador, TANK_BUBBLES, troll_rerador->x, TANK_BUBBLE_DEPTH);
}

}  // namespace rerador
