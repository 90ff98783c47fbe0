// Playing the game without a window: key scripts, a seeded random player,
// one tick as the main loop runs it, the world state as a line of text, and
// the limits the world must stay within. Tools and tests that replay games
// use these; the game itself does not.
#pragma once

#include <cstdint>
#include <ctime>
#include <istream>
#include <random>
#include <string>
#include <vector>

#include "world/tick_result.h"

namespace rerador {

// The scancodes held during one tick.
using HeldKeys = std::vector<int>;

// One tick of a script: the names of the held keys, separated by blanks, e.g.
// "left space". Names: left right up down space enter esc ctrl alt shift p
// pause. A leading number (1 to 10,000,000) repeats the line: "40 left" is
// 40 ticks of Left, "10" is 10 ticks with nothing held. Returns false with
// `error` set when a name is unknown or the count out of range.
bool parse_script_line(const std::string& line, HeldKeys& keys, int& repeat, std::string& error);

// A whole script, one line per tick (with repeats expanded); lines starting
// with '#' are comments. `error` names the first bad line.
bool load_key_script(std::istream& in, std::vector<HeldKeys>& ticks, std::string& error);

// A player that chooses its keys from the world it sees and its own
// generator. The game re-seeds the C library's generator every tick, so a
// player drawing from rand() would replay the game's own numbers.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed);
    HeldKeys next_keys();

private:
    enum class Errand { fill, deliver, wander };
    bool chance(double p);
    void choose_errand();
    void choose_load();
    void walk_towards(HeldKeys& keys, std::int64_t x, std::int64_t y);

    std::mt19937 gen_;
    Errand errand_ = Errand::fill;
    int load_ = 0;          // units to fill before delivering
    int errand_ticks_ = 0;  // ticks left before the errand is reconsidered
    HeldKeys noise_;        // random keys held over several ticks
    int noise_ticks_ = 0;
};

// The library without a system driver, 8-bit, with memory bitmaps for the
// visible screen and the back buffer. Returns false when it cannot start.
bool start_headless_library();
void stop_headless_library();

// Points the game's seams at headless answers: the box screens are answered
// with Enter at once, and the wall clock runs with the ticks from
// `clock_start` (50 ticks a second), so a replay never reads the real time.
void install_headless_seams(std::time_t clock_start);
// Box screens answered since the seams were installed.
int boxes_answered();

// A new world, as a game starts it: the clock counters reset, the records
// allocated and filled from the pictures in the working directory. Returns
// fill_data's result (0 when every needed picture loaded).
int new_world();
void end_world();

// One logic tick with `keys` held, as the main loop runs it: main_loop(),
// then cyclecount advances unless the tick ended the game. Returns the
// tick's result. The seconds counted are the whole seconds of ticks run.
TickResult run_tick(const HeldKeys& keys);

// The world's state as one line of text, identical for identical states.
std::string format_state();

// The limits the rules keep the world within; one line per limit broken,
// none when all hold.
std::vector<std::string> broken_invariants();

// A tick result as a word: "continue", "leave", "victory-leave", "defeat".
const char* result_name(TickResult result);

}  // namespace rerador
