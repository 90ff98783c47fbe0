// The rules: the world's lifetime, the world step and its updates, and the
// keyboard commands. The screens they show from inside a tick are declared in
// modal_screens.h.
#pragma once

#include "input_record.h"
#include "modal_screens.h"

namespace rerador {

// Lifetime of the world records and their pictures.
int allocate_memory();
// Returns 0, or 1 when a picture the game cannot do without failed to load
// (a line naming it has then been written to standard error).
int fill_data();
int free_memory();

// One world step: go on, defeat, or the victory screen's result.
TickResult move_everyone();
void round_integer_coordinates();

void update_rerador_flow();
int troll_uses_rerador();
void update_troll_sprite();
void update_dump();
void update_cannon();
void update_target();
int update_wave();

// The keys of the tick being run. Set at the start of every tick and again
// when a box screen lets play resume; the keyboard commands read only this.
extern InputRecord tick_input;

// The keyboard commands of one tick, on the keys of tick_input: leave on
// Escape, else go on.
TickResult get_keypress();

// The Pause key's state when the keyboard commands last acted on it: the one
// part of the rules' state kept outside the records, for whoever saves a
// world between two ticks and puts it back.
bool pause_key_state();
void set_pause_key_state(bool held);

}  // namespace rerador
