// Stand-ins for two library calls, linked into the start-up tests: the game's
// calls reach them instead of the shared library's. They refuse the drivers
// a test names and pass every other call on to the library.
#pragma once

#include <set>
#include <utility>
#include <vector>

namespace fake_library {

extern std::set<int> refused_drivers;             // set_gfx_mode fails for these cards
extern std::vector<int> mode_requests;            // every card asked for, in order
extern std::vector<std::pair<int, int>> bitmaps;  // sizes passed to create_bitmap

// The text allegro_error holds after a refused request.
constexpr char REFUSAL_TEXT[] = "driver refused by the test";

}  // namespace fake_library
