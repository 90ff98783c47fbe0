// The action module: the player's body and movement, the in-flood and
// at-dump tests, the speed formula, and firing the Reradortor.
#pragma once

namespace rerador {

int move_pl_left(float speed);
int move_pl_right(float speed);
int move_pl_up(float speed);
int move_pl_down(float speed);

void update_player_diving();
void compute_player_speed();
int is_player_in_rerador();
int is_player_near_dump();
void fire_wave();

}  // namespace rerador
