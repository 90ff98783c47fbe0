// The world's records and scalars: every rule and every drawing reaches them
// through these globals; the lifetime module fills and frees them.
#include <allegro.h>

#include <cstdint>

#include "tuning.h"
#include "world.h"

namespace rerador {

Perso* perso = nullptr;
Troll* troll = nullptr;
ReradorPool* flooding_rerador = nullptr;
ReradorPool* troll_rerador = nullptr;
Bucket* bucket = nullptr;
Dump* dump = nullptr;
Dump* dump2 = nullptr;
Cannon* cannon = nullptr;
Target* target = nullptr;
Wave* wave = nullptr;

std::int32_t score = 0;
std::int32_t cyclecount = 0;
std::uint8_t use_cannon = 0;
std::uint8_t game_ended = 0;
std::int32_t rerador_flow_spd = FLOOD_START_PERIOD;
std::int32_t rerador_flow_delay = 0;
BITMAP* bg = nullptr;
BITMAP* vscreen = nullptr;

}  // namespace rerador
