// The two dumps: exactly one is open, for a time taken from the score.
#include <cstdint>

#include "game.h"
#include "tuning.h"
#include "world.h"

namespace rerador {

// Counts down the open dump and, when its time is up, opens the other one
// for a time taken from the score.
void update_dump()
{
    Dump* open = dump->active ? dump : dump2;
    open->timer -= 1;
    const std::int32_t opening = score % DUMP_OPENING_SPREAD + DUMP_OPENING_MIN;
    if (dump->timer == 0 && dump->active) {
        dump->active = 0;
        dump2->active = 1;
        dump2->timer = opening;
    }
    if (dump2->timer == 0 && dump2->active) {
        dump2->active = 0;
        dump->active = 1;
        dump->timer = opening;
    }
}

}  // namespace rerador
