#include "action.h"

#include "world.h"

namespace rerador {

// ---- Filled in by the world-rules work. ----
int move_pl_left(float) { return 0; }
int move_pl_right(float) { return 0; }
int move_pl_up(float) { return 0; }
int move_pl_down(float) { return 0; }
void update_player_diving() {}
void compute_player_speed() {}
int is_player_in_rerador() { return 0; }
int is_player_near_dump() { return 0; }
void fire_wave() {}

}  // namespace rerador
