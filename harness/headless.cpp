/*
 * Runs the game's world tick by tick from key sets, with Allegro drawing into memory bitmaps and
 * the clock and box screens answered by functions here. Keys come from a parsed script or from
 * RandomPlayer, which reads the live world records to pick them, and run_tick puts them into
 * Allegro's key array before calling main_loop. The box counters at the top of the file are
 * shared: answer_with_enter writes them in mid-tick and run_tick derives the seconds from them. A
 * game needs the calls in order: start_headless_library, install_headless_seams, new_world,
 * run_tick repeatedly, end_world. format_state and broken_invariants read the world records, so
 * they belong between new_world and end_world.
 */
#include "headless.h"

#include <allegro.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "base/decimal.h"
#include "input/input.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "sound/sound.h"
#include "view/display.h"
#include "world/action.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// A key script's names of the game's keys.
struct KeyName {
    const char* name;
    GameKey key;
};

constexpr KeyName KEY_NAMES[] = {
    {"left", GameKey::left},   {"right", GameKey::right},  {"up", GameKey::up},
    {"down", GameKey::down},   {"space", GameKey::space},  {"enter", GameKey::enter},
    {"esc", GameKey::escape},  {"ctrl", GameKey::control}, {"alt", GameKey::alt},
    {"shift", GameKey::shift}, {"p", GameKey::p},          {"pause", GameKey::pause},
};

// Bounds memory as well as time, since load_key_script stores a separate key set for each repeated
// tick.
constexpr int LONGEST_REPEAT = 10000000;  // ticks one script line may stand for

// The limits the movement and cannon rules keep the world within.
// (PERSO_MAX_X and CANNON_ANGLE_MAX are the rules' own, in tuning.h.)
constexpr std::uint32_t PERSO_MAX_Y = PERSO_START_Y;  // px: Down stops before the start row

// The random player's habits, per tick unless stated.
constexpr double NOISE_START = 0.03;       // chance to start holding random keys
constexpr double NOISE_KEY_CHANCE = 0.25;  // of each key being in a burst
constexpr int NOISE_LONGEST = 20;          // ticks of one burst of random keys
// At 50 ticks a second this averages one pause in 400 s of play, and the leave chance below one
// exit in 8000 s.
constexpr double PAUSE_CHANCE = 1.0 / 20000;
constexpr double LEAVE_CHANCE = 1.0 / 400000;
constexpr double AIM_CHANCE = 0.2;     // once the cannon is unlocked
constexpr double AIM_UP_CHANCE = 0.5;  // of aiming up rather than down
constexpr double FIRE_CHANCE = 0.02;
constexpr double WANDER_CHANCE = 0.05;       // of choosing to wander instead of working
constexpr int ERRAND_LONGEST = 1500;         // ticks before an errand is reconsidered
constexpr int HUNGRY_ENERGY = 975;           // eats below this: a bite never goes to waste
constexpr int SMALLEST_LOAD = 40;            // units filled before a delivery, at least
constexpr std::int32_t SHORT_OF_AIR = 20;    // ticks of air left: leave the flood
constexpr std::int64_t DIVE_DEPTH = 30;      // px above the flood's lower edge
constexpr std::int64_t DELIVERY_Y = 340;     // px: within reach of either dump
constexpr std::int64_t LEFT_DUMP_SPOT = 60;  // px: x in front of the left dump

std::time_t headless_clock_start = 0;
int box_count = 0;
// The seconds counted when the last box screen let play resume, and its tick.
std::int32_t seconds_before_box = 0;
std::int32_t box_tick = 0;

std::time_t ticking_clock()
{
    // Whole division: the clock stands still for 50 ticks, then moves on one second, so ticks 0 to
    // 49 read the start second and tick 50 the next.
    return headless_clock_start + cyclecount / TICKS_PER_SECOND;
}

// A box screen answered as a player would: Enter, held for the rest of the tick.
void answer_with_enter(std::initializer_list<int>)
{
    ++box_count;
    // Saving the count with its tick drops the part of a second already run. A box at tick 130
    // saves 2 seconds, and the third is then counted at tick 180 instead of 150.
    seconds_before_box = nb_fps_cycles;
    box_tick = cyclecount;
    // Stays down until the next run_tick releases all keys, so code later in the same tick sees
    // Enter as held.
    key[KEY_ENTER] = 1;
}

void release_all_keys()
{
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
}

// Names must match exactly, in lower case; on failure `scancode` keeps its old value.
bool find_key(const std::string& name, int& scancode)
{
    for (const KeyName& k : KEY_NAMES) {
        if (name == k.name) {
            scancode = scancode_of(k.key);
            return true;
        }
    }
    return false;
}

std::string describe_range(const char* what, long long value, long long low, long long high)
{
    std::ostringstream out;
    out << what << " " << value << " outside " << low << ".." << high;
    return out.str();
}

char face_letter()
{
    // Faces are told apart by comparing with the troll's own eating and content faces; whatever
    // matches neither is reported as 'n'.
    if (troll->face == troll->face_eating) {
        return 'e';
    }
    return troll->face == troll->face_content ? 'c' : 'n';
}

}  // namespace

bool parse_script_line(const std::string& line, HeldKeys& keys, int& repeat, std::string& error)
{
    // Both outputs are reset first, so an empty line means one tick with nothing held.
    keys.clear();
    repeat = 1;
    std::istringstream words(line);
    std::string word;
    bool first = true;
    while (words >> word) {
        int scancode = 0;
        // A number counts as a repeat in first place only. In "left 40" the 40 is looked up as a
        // key name and the line is rejected.
        if (first && word.find_first_not_of("0123456789") == std::string::npos) {
            const std::optional<int> count = read_digits<int>(word, 1, LONGEST_REPEAT);
            if (!count) {
                error = "repeat count " + word + " outside 1.." + std::to_string(LONGEST_REPEAT);
                return false;
            }
            repeat = *count;
        } else if (find_key(word, scancode)) {
            keys.push_back(scancode);
        } else {
            error = "unknown key \"" + word + "\"";
            return false;
        }
        first = false;
    }
    return true;
}

bool load_key_script(std::istream& in, std::vector<HeldKeys>& ticks, std::string& error)
{
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Comment lines are counted too, so the number in an error matches the line in the script
        // file.
        ++number;
        const auto start = line.find_first_not_of(" \t");
        // Blanks may precede the '#'. A blank line is not skipped: it goes on to the parser and
        // adds one idle tick.
        if (start != std::string::npos && line[start] == '#') {
            continue;
        }
        HeldKeys keys;
        int repeat = 1;
        if (!parse_script_line(line, keys, repeat, error)) {
            error = "line " + std::to_string(number) + ": " + error;
            return false;
        }
        // Appends to what `ticks` already holds. When a later line fails, the ticks of the lines
        // before it remain there.
        ticks.insert(ticks.end(), static_cast<std::size_t>(repeat), keys);
    }
    return true;
}

RandomPlayer::RandomPlayer(std::uint32_t seed) : gen_(seed) {}

bool RandomPlayer::chance(double p)
{
    // Each call takes from the one generator, so adding, removing or reordering calls changes the
    // whole game a given seed plays.
    return std::uniform_real_distribution<double>(0.0, 1.0)(gen_) < p;
}

void RandomPlayer::choose_errand()
{
    errand_ticks_ = std::uniform_int_distribution<int>(1, ERRAND_LONGEST)(gen_);
    if (chance(WANDER_CHANCE)) {
        // Wandering is drawn before the bucket is looked at. Otherwise the bucket decides: with a
        // capacity of 100, 49 units mean filling up and 50 mean delivering.
        errand_ = Errand::wander;
    } else if (bucket->content * 2 < bucket->capacity) {
        choose_load();
    } else {
        errand_ = Errand::deliver;
    }
}

// A light load walks faster, a heavy one needs fewer trips.
void RandomPlayer::choose_load()
{
    errand_ = Errand::fill;
    // The load is the bucket's total content to reach, not an amount to add. The distribution
    // requires a capacity of at least SMALLEST_LOAD.
    load_ = std::uniform_int_distribution<int>(SMALLEST_LOAD, bucket->capacity)(gen_);
}

void RandomPlayer::walk_towards(HeldKeys& keys, std::int64_t x, std::int64_t y)
{
    // A dead zone slightly wider than the speed stops the player from stepping back and forth over
    // its goal. At speed 2.5 the slack is 3, so for x = 100 no key is pressed from 97 to 103. The
    // signed 64-bit copies keep the comparisons right for goals near or below zero.
    const std::int64_t slack = static_cast<std::int64_t>(perso->speed) + 1;
    const std::int64_t px = perso->x;
    const std::int64_t py = perso->y;
    if (px > x + slack) {
        keys.push_back(KEY_LEFT);
    } else if (px + slack < x) {
        keys.push_back(KEY_RIGHT);
    }
    if (py > y + slack) {
        keys.push_back(KEY_UP);
    } else if (py + slack < y) {
        keys.push_back(KEY_DOWN);
    }
}

HeldKeys RandomPlayer::next_keys()
{
    // The draws come in a fixed order: leaving, pausing, a noise burst, then the errand. Esc is
    // returned alone, while P is added to whatever else is held this tick.
    HeldKeys keys;
    if (chance(LEAVE_CHANCE)) {
        return {KEY_ESC};
    }
    if (chance(PAUSE_CHANCE)) {
        keys.push_back(KEY_P);
    }
    // No new burst is drawn while one runs. A burst can come out with no keys at all, which makes
    // the player stand idle for its length.
    if (noise_ticks_ == 0 && chance(NOISE_START)) {
        static const int pool[] = {KEY_LEFT,  KEY_RIGHT,    KEY_UP,  KEY_DOWN,  KEY_SPACE,
                                   KEY_ENTER, KEY_LCONTROL, KEY_ALT, KEY_LSHIFT};
        noise_.clear();
        for (int k : pool) {
            if (chance(NOISE_KEY_CHANCE)) {
                noise_.push_back(k);
            }
        }
        noise_ticks_ = std::uniform_int_distribution<int>(1, NOISE_LONGEST)(gen_);
    }
    if (noise_ticks_ > 0) {
        --noise_ticks_;
        keys.insert(keys.end(), noise_.begin(), noise_.end());
        // The errand is skipped during a burst, and its tick count stands still until the burst is
        // over.
        return keys;
    }

    // The old value is tested, so the initial 0 makes the first errand tick choose one. A draw of
    // 3 lasts for this call and the next three.
    if (errand_ticks_-- <= 0) {
        choose_errand();
    }
    const bool in_flood = is_player_in_rerador() != 0;
    switch (errand_) {
        case Errand::fill: {
            const std::int64_t edge = std::int64_t{flooding_rerador->y} + flooding_rerador->level;
            // Passing the player's own x leaves only vertical movement. With the flood's edge at
            // 100 the goal is row 70; with the edge at 20 it would be -10, and the lower bound
            // makes it 2.
            walk_towards(keys, perso->x, std::max<std::int64_t>(edge - DIVE_DEPTH, 2));
            if (in_flood) {
                keys.push_back(KEY_SPACE);
            }
            if (bucket->content >= load_ || (in_flood && perso->air < SHORT_OF_AIR)) {
                // This tick's keys are already chosen, so the delivery starts with the next call.
                // Short air ends the filling even when the load is not reached.
                errand_ = Errand::deliver;
            }
            break;
        }
        case Errand::deliver: {
            // When `dump` is not the active one, the goal is the fixed spot in front of the left
            // dump.
            const std::int64_t x = dump->active ? std::int64_t{dump->x} : LEFT_DUMP_SPOT;
            if (is_player_near_dump()) {
                keys.push_back(KEY_SPACE);
            } else {
                walk_towards(keys, x, DELIVERY_Y);
            }
            if (bucket->content == 0) {
                // Goes straight back to filling with a new load, without drawing a new errand
                // length.
                choose_load();
            }
            break;
        }
        case Errand::wander:
            // A new point is drawn on each call, so the player drifts about instead of crossing to
            // one place.
            walk_towards(keys, std::uniform_int_distribution<int>(0, FIELD_WIDTH)(gen_),
                         std::uniform_int_distribution<int>(0, FIELD_HEIGHT)(gen_));
            break;
    }
    if (in_flood && perso->energy < HUNGRY_ENERGY) {
        keys.push_back(KEY_ENTER);
    }
    if (use_cannon) {
        // Aiming and firing are drawn separately and join the errand's keys, so the player can
        // walk, aim and fire in one tick.
        if (chance(AIM_CHANCE)) {
            keys.push_back(chance(AIM_UP_CHANCE) ? KEY_LCONTROL : KEY_ALT);
        }
        if (chance(FIRE_CHANCE)) {
            keys.push_back(KEY_LSHIFT);
        }
    }
    return keys;
}

bool start_headless_library()
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        return false;
    }
    // Has to precede create_bitmap, which makes bitmaps in the colour depth current at the time.
    set_color_depth(COLOUR_DEPTH);
    set_palette(default_palette);
    screen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (screen == nullptr || vscreen == nullptr) {
        // One bitmap may exist without the other; the null tests in stop_headless_library handle
        // either case.
        stop_headless_library();
        return false;
    }
    // create_bitmap leaves the pixels undefined, so both bitmaps are cleared before use.
    clear_bitmap(screen);
    clear_bitmap(vscreen);
    return true;
}

void stop_headless_library()
{
    if (vscreen != nullptr) {
        destroy_bitmap(vscreen);
        vscreen = nullptr;
    }
    if (screen != nullptr) {
        destroy_bitmap(screen);
        screen = nullptr;
    }
    allegro_exit();
}

void install_headless_seams(std::time_t clock_start)
{
    headless_clock_start = clock_start;
    // The box counters are reset here and not in new_world. Each new game therefore needs this
    // call first, or its seconds would be counted from the previous game's last box.
    box_count = 0;
    seconds_before_box = 0;
    box_tick = 0;
    wall_clock = ticking_clock;
    wait_for_keys = answer_with_enter;
}

int boxes_answered()
{
    return box_count;
}

int new_world()
{
    reset_clock_counters();
    release_all_keys();
    allocate_memory();
    // On a nonzero result the records are still allocated, so the caller must call end_world in
    // that case too.
    return fill_data();
}

void end_world()
{
    free_memory();
    release_frame_cache();
    release_all_keys();
}

TickResult run_tick(const HeldKeys& keys)
{
    // Clears the last tick's keys, including an Enter pressed by a box answer. A key listed twice
    // is simply set twice.
    release_all_keys();
    for (int k : keys) {
        key[k] = 1;
    }
    // No seconds clock runs here: a second is counted every 50 ticks, and a
    // box screen restarts the count as it restarts the game's clocks.
    nb_fps_cycles = seconds_before_box + (cyclecount - box_tick) / TICKS_PER_SECOND;
    const TickResult result = main_loop();
    sound::after_tick(result);
    if (result == TickResult::go_on) {
        // After a tick that ends the game, cyclecount still holds that tick's own index, one less
        // than the number of ticks played.
        ++cyclecount;
    }
    return result;
}

std::string format_state()
{
    char line[512];
    // Fractions are rounded to four decimals, so states that differ by less than that can give the
    // same line. Verdicts keep these lines for comparing games, so a changed format no longer
    // matches lines stored earlier.
    std::snprintf(
        line, sizeof line,
        "tick %d score %d | perso x %u y %u fx %.4f fy %.4f speed %.4f energy %d air %d "
        "stomach %d flags %u | bucket %d/%d scoops %d | flood %d drift %.4f delay %d period %d "
        "| tank %d troll %d %d %c | dump %c %d %d | cannon %d angle %d cooldown %d victory %d "
        "| target %d %d %d | wave %d %u %u %d",
        cyclecount, score, perso->x, perso->y, perso->fx, perso->fy, perso->speed, perso->energy,
        perso->air, perso->stomach_room, perso->flags, bucket->content, bucket->capacity,
        bucket->scoops_left, flooding_rerador->level, flooding_rerador->drift, rerador_flow_delay,
        rerador_flow_spd, troll_rerador->level, troll->meal_delay, troll->face_ticks, face_letter(),
        dump->active ? 'R' : 'L', dump->timer, dump2->timer, use_cannon, cannon->angle,
        cannon->cooldown, game_ended, target->x, target->y, target->timer, wave->active, wave->x,
        wave->y, wave->angle);
    return line;
}

std::vector<std::string> broken_invariants()
{
    std::vector<std::string> broken;
    // Both bounds are allowed values. Widening to long long lets an unsigned coordinate that
    // wrapped below zero show up as a huge value over the upper limit.
    auto check = [&broken](const char* what, long long value, long long low, long long high) {
        if (value < low || value > high) {
            broken.push_back(describe_range(what, value, low, high));
        }
    };
    check("bucket content", bucket->content, 0, bucket->capacity);
    check("tank level", troll_rerador->level, 0, INT32_MAX);
    check("perso x", perso->x, 0, PERSO_MAX_X);
    check("perso y", perso->y, 0, PERSO_MAX_Y);
    // Exactly one dump must be open: a sum of 0 or 2 is reported. The timer check that follows
    // looks at the open dump alone.
    check("active dumps", int{dump->active != 0} + int{dump2->active != 0}, 1, 1);
    const Dump* open = dump->active ? dump : dump2;
    check("open dump timer", open->timer, 0, INT32_MAX);
    check("cannon cooldown", cannon->cooldown, 0, CANNON_RELOAD);
    check("cannon angle", cannon->angle, CANNON_ANGLE_MIN, CANNON_ANGLE_MAX);
    check("stomach room", perso->stomach_room, 0, STOMACH_ROOM_MAX);
    check("air", perso->air, 0, AIR_MAX);
    return broken;
}

const char* result_name(TickResult result)
{
    switch (result) {
        case TickResult::go_on:
            return "continue";
        case TickResult::leave:
            return "leave";
        case TickResult::victory_leave:
            return "victory-leave";
        case TickResult::defeat:
            return "defeat";
        default:
            return "unknown";
    }
}

}  // namespace rerador
