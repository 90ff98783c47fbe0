#include "game.h"

#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "action.h"
#include "display.h"
#include "input.h"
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

std::time_t (*wall_clock)() = [] { return std::time(nullptr); };

namespace {

// The state of the Pause key when the keyboard commands last acted on it.
bool pause_key_seen = false;

// The library loads a BMP file that ends early without complaint, making up
// the missing rows from its end-of-file value. A file shorter than the size
// its own header declares is therefore refused; a header of 0 declares none.
bool is_cut_short(const char* name)
{
    constexpr long SIZE_FIELD_END = 6;  // bytes: the "BM" mark, then the 32-bit file size
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return false;  // the loader reports it
    }
    unsigned char head[SIZE_FIELD_END] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    if (got < 2 || head[0] != 'B' || head[1] != 'M') {
        return false;  // not a BMP at all: the loader refuses it
    }
    if (got < sizeof head) {
        return true;
    }
    const unsigned long declared =
        head[2] | (head[3] << 8) | (head[4] << 16) | (static_cast<unsigned long>(head[5]) << 24);
    return size >= 0 && static_cast<unsigned long>(size) < declared;
}

// Loads one picture by its bare name; nullptr when it cannot be read whole.
BITMAP* load_picture(const char* name)
{
    if (is_cut_short(name)) {
        return nullptr;
    }
    return load_bitmap(name, nullptr);
}

// A picture the game draws whenever its element is shown: without it the
// game cannot run, so the caller stops with this line.
int report_missing(const char* name)
{
    std::fprintf(stderr,
                 "rerador: cannot load the picture \"%s\" from the working directory "
                 "(run the game from its data folder)\n",
                 name);
    return 1;
}

void destroy(BITMAP*& picture)
{
    if (picture != nullptr) {
        destroy_bitmap(picture);
        picture = nullptr;
    }
}

template <typename Record>
void release(Record*& record)
{
    delete record;
    record = nullptr;
}

void set_start_values()
{
    *perso = Perso{};
    perso->x = PERSO_START_X;
    perso->y = PERSO_START_Y;
    perso->w = PERSO_W;
    perso->h = PERSO_H;
    perso->energy = ENERGY_MAX;
    perso->base_speed = PERSO_BASE_SPEED;
    perso->air = AIR_MAX;
    perso->stomach_room = STOMACH_ROOM_MAX;

    *bucket = Bucket{};
    bucket->capacity = BUCKET_START_CAPACITY;

    *troll = Troll{};
    troll->meal_delay = TROLL_FIRST_MEAL_DELAY;

    *flooding_rerador = ReradorPool{};
    flooding_rerador->x = FLOOD_X;
    flooding_rerador->y = FLOOD_Y;
    flooding_rerador->level = FLOOD_START_LEVEL;
    flooding_rerador->w = FLOOD_W;

    *troll_rerador = ReradorPool{};
    troll_rerador->x = TANK_X;
    troll_rerador->level = TANK_START_LEVEL;
    troll_rerador->y = TANK_BOTTOM - TANK_START_LEVEL;
    troll_rerador->w = TANK_W;

    *dump = Dump{};
    dump->x = DUMP_RIGHT_X;
    dump->y = DUMP_Y;
    dump->timer = DUMP_FIRST_OPENING;
    dump->active = 1;

    *dump2 = Dump{};
    dump2->x = DUMP_LEFT_X;
    dump2->y = DUMP_Y;

    *cannon = Cannon{};
    cannon->x = CANNON_X;
    cannon->y = CANNON_Y;
    cannon->length = CANNON_LENGTH;
    cannon->angle = CANNON_START_ANGLE;
    cannon->cooldown = CANNON_RELOAD;

    *target = Target{TARGET_START_X, TARGET_START_Y, TARGET_START_TIMER};

    *wave = Wave{};
    wave->w = WAVE_LENGTH;

    cyclecount = 0;
    use_cannon = 0;
    game_ended = 0;
    rerador_flow_spd = FLOOD_START_PERIOD;
    rerador_flow_delay = 0;
    pause_key_seen = false;
}

}  // namespace

int allocate_memory()
{
    perso = new Perso{};
    troll = new Troll{};
    flooding_rerador = new ReradorPool{};
    troll_rerador = new ReradorPool{};
    bucket = new Bucket{};
    dump = new Dump{};
    dump2 = new Dump{};
    cannon = new Cannon{};
    target = new Target{};
    wave = new Wave{};
    return 0;
}

int fill_data()
{
    // Pictures of any depth are converted to the 8-bit palette, and the
    // masked pictures keep index 0 as their transparent colour.
    set_color_conversion(COLORCONV_TOTAL | COLORCONV_KEEP_TRANS);
    set_start_values();

    struct Required {
        const char* name;
        BITMAP** slot;
    };
    const Required before_hint[] = {
        {"perso.bmp", &perso->sprite},
        {"troll.bmp", &troll->face_normal},
        {"trollcontent.bmp", &troll->face_content},
        {"trollmange.bmp", &troll->face_eating},
        {"dump.bmp", &dump->sprite},
        {"dump2.bmp", &dump2->sprite},
    };
    for (const Required& picture : before_hint) {
        *picture.slot = load_picture(picture.name);
        if (*picture.slot == nullptr) {
            return report_missing(picture.name);
        }
    }
    troll->face = troll->face_normal;

    // The hint is a courtesy: play goes on without it, and it is never drawn.
    dump->hint = load_picture("feed.bmp");
    if (dump->hint == nullptr) {
        static constexpr char message[] = "Sprite feed.bmp couldn't be loaded\n";
        std::fwrite(message, 1, sizeof message - 1, stderr);
    }

    cannon->sprite = load_picture("cannon.bmp");
    if (cannon->sprite == nullptr) {
        return report_missing("cannon.bmp");
    }
    wave->sprite = create_bitmap(wave->w, WAVE_SPRITE_H);
    if (wave->sprite == nullptr) {
        std::fputs("rerador: cannot create the wave's image\n", stderr);
        return 1;
    }
    bg = load_picture("bg.bmp");
    if (bg == nullptr) {
        return report_missing("bg.bmp");
    }

    score = 0;
    return 0;
}

int free_memory()
{
    if (perso != nullptr) {
        destroy(perso->sprite);
        release(perso);
    }
    if (troll != nullptr) {
        destroy(troll->face_normal);
        destroy(troll->face_content);
        destroy(troll->face_eating);
        release(troll);
    }
    release(flooding_rerador);
    release(troll_rerador);
    release(bucket);
    if (dump != nullptr) {
        destroy(dump->sprite);
        destroy(dump->hint);
        destroy(bg);
        release(dump);
    }
    if (dump2 != nullptr) {
        destroy(dump2->sprite);
        release(dump2);
    }
    if (cannon != nullptr) {
        destroy(cannon->sprite);
        release(cannon);
    }
    release(target);
    if (wave != nullptr) {
        destroy(wave->sprite);
        release(wave);
    }
    return 0;
}

namespace {

std::int64_t signed_of(std::uint32_t position)
{
    return static_cast<std::int64_t>(position);
}

// Turns at most one pixel of each accumulator into a whole-pixel move.
// A blocked move leaves the accumulator as it is, so it may grow.
void settle_axis(std::uint32_t& position, float& fraction, std::int64_t far_limit)
{
    if (fraction <= -HALF_PIXEL && position != 0) {
        position -= 1;
        fraction += 1;
    }
    if (fraction > HALF_PIXEL && signed_of(position) <= far_limit) {
        position += 1;
        fraction -= 1;
    }
}

// Per-tick upkeep of the player's speed and stomach.
void update_player_upkeep()
{
    if (perso->flags & FLAG_SPEED_DIRTY) {
        compute_player_speed();
        perso->flags &= ~FLAG_SPEED_DIRTY;
    }
    // An empty bucket gives exactly the base speed, not the formula's.
    if (bucket->content == 0) {
        perso->speed = perso->base_speed;
    }
    if (perso->stomach_room < STOMACH_ROOM_MAX && (cyclecount & STOMACH_REGAIN_MASK) == 0) {
        perso->stomach_room += 1;
    }
}

// The tank fills upward from the field's bottom row.
void settle_tank_surface()
{
    troll_rerador->y = TANK_BOTTOM - troll_rerador->level;
}

void update_reradortor()
{
    if (use_cannon) {
        update_target();
        update_cannon();
        update_wave();
    }
}

// Above the unlock score the cannon is given once, with its splash screen.
void check_unlock()
{
    if (score > UNLOCK_SCORE && !use_cannon) {
        use_cannon = 1;
        cannon_splash();
    }
}

bool is_defeat()
{
    return perso->energy <= 0 || flooding_rerador->level >= FLOOD_DEFEAT_LEVEL;
}

// Above the victory score the victory screen shows once; its answer is the step's.
int check_victory()
{
    if (score > VICTORY_SCORE && !game_ended) {
        game_ended = 1;
        return victory_screen();
    }
    return 0;
}

// ---- Flood ----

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
            n.drift + TIDE_AMPLITUDE * std::sin(cyclecount * TIDE_PI / DEGREES_PER_HALF_TURN));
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

// ---- Troll ----

// How many ticks the tank takes to lose one unit, from the score; a
// negative divisor leaks every |d|-th tick.
std::int32_t leak_divisor()
{
    std::int32_t d;
    if (score < UNLOCK_SCORE) {
        d = LEAK_SLOWEST - score / LEAK_POINTS_PER_STEP;
    } else if (score == UNLOCK_SCORE) {
        d = 1;
    } else {
        d = LEAK_AFTER_UNLOCK - (score - LEAK_RESTART_SCORE) / LEAK_POINTS_PER_LATE_STEP;
    }
    return d == 0 ? 1 : d;
}

void eat_meal()
{
    troll->meal_delay = MEAL_DELAY;
    troll_rerador->level -= MEAL_SIZE;
    score += MEAL_POINTS;
    bucket->capacity += MEAL_BUCKET_GROWTH;
    if (use_cannon) {
        cannon->cooldown = CANNON_QUICK_RELOAD;
    }
}

void show_face(BITMAP* face)
{
    troll->face = face;
    troll->face_ticks = 0;
}

// ---- Reradortor ----

// Draws the target's next stay: its timer, then x, then y. A flood exactly
// at the clearance leaves no range for the height, so the height is kept.
void relocate_target()
{
    target->timer = std::rand() % TARGET_TIMER_RANGE;
    // rand() reaches 2^31 - 1: the sums are made in 64 bits so they never overflow.
    const std::int64_t base = static_cast<std::int64_t>(score) + cyclecount;
    target->x = static_cast<std::int32_t>((base + std::rand()) % TARGET_X_RANGE + TARGET_MARGIN);
    const std::int64_t heights =
        static_cast<std::int64_t>(flooding_rerador->level) - TARGET_FLOOD_CLEARANCE;
    const std::int64_t draw = base + std::rand();
    if (heights != 0) {
        target->y = static_cast<std::int32_t>(draw % heights + TARGET_MARGIN);
    }
}

// The wave's hit: the flood is knocked back and the player restored and rewarded.
void reward_hit()
{
    score += HIT_POINTS;
    wave->active = 0;
    cannon->cooldown = CANNON_QUICK_RELOAD;
    bucket->capacity += HIT_BUCKET_GROWTH;
    perso->energy = ENERGY_MAX;
    flooding_rerador->level = HIT_FLOOD_LEVEL;
    troll_rerador->level += HIT_TANK_GAIN;
    if (target->timer > TARGET_TIMER_AFTER_HIT) {
        target->timer = TARGET_TIMER_AFTER_HIT;
    }
}

// Advances the wave one pixel along its direction: the whole part moves the
// position now, the fraction goes to the accumulators.
void advance_wave(double c, double s)
{
    const double whole_c = std::trunc(c);
    const double whole_s = std::trunc(s);
    wave->x = static_cast<std::uint32_t>(signed_of(wave->x) + static_cast<std::int64_t>(whole_c));
    wave->y = static_cast<std::uint32_t>(signed_of(wave->y) - static_cast<std::int64_t>(whole_s));
    wave->fx = static_cast<float>(wave->fx + (c - whole_c));
    wave->fy = static_cast<float>(wave->fy - (s - whole_s));
}

bool is_wave_out_of_box()
{
    const std::int64_t x = signed_of(wave->x);
    return x < WAVE_MIN_X || x > WAVE_MAX_X || signed_of(wave->y) < WAVE_MIN_Y;
}

// ---- Keyboard commands ----

void apply_movement_keys()
{
    if (tick_input.has(GameKey::up)) {
        move_pl_up(perso->speed);
    }
    if (tick_input.has(GameKey::down)) {
        move_pl_down(perso->speed);
    }
    if (tick_input.has(GameKey::left)) {
        move_pl_left(perso->speed);
    }
    if (tick_input.has(GameKey::right)) {
        move_pl_right(perso->speed);
    }
}

// One unit from the flood into the bucket; every fifth scoop (the first
// one of the game included) lowers the flood by one.
void fill_bucket()
{
    if (bucket->content < bucket->capacity && is_player_in_rerador() &&
        flooding_rerador->level > 0 && !is_player_near_dump() && !(perso->flags & FLAG_EMPTIED)) {
        perso->flags |= FLAG_SPEED_DIRTY | FLAG_FILLED;
        bucket->content += 1;
        bucket->scoops_left -= 1;
        if (bucket->scoops_left <= 0) {
            flooding_rerador->level -= 1;
            bucket->scoops_left = SCOOPS_PER_FLOOD_UNIT;
        }
    }
}

// One unit from the bucket into the open dump: a point, and the troll's tank
// gets it unless it is full to the brim.
void empty_bucket()
{
    if (is_player_near_dump() && bucket->content > 0 && !(perso->flags & FLAG_FILLED)) {
        perso->flags |= FLAG_SPEED_DIRTY | FLAG_EMPTIED;
        score += 1;
        bucket->content -= 1;
        if (troll_rerador->level < TANK_TOP_LEVEL) {
            troll_rerador->level += 1;
        }
    }
}

// Space fills or empties; within one press it never does both.
void apply_action_key()
{
    if (tick_input.has(GameKey::space)) {
        fill_bucket();
        empty_bucket();
    } else {
        perso->flags &= ~(FLAG_FILLED | FLAG_EMPTIED);
    }
}

// A bite of the flood restores energy; every second bite lowers the flood.
void eat_bite()
{
    if (!tick_input.has(GameKey::enter) || !is_player_in_rerador() ||
        flooding_rerador->level <= 0 || perso->stomach_room == 0) {
        return;
    }
    perso->stomach_room -= 1;
    perso->energy = perso->energy > BITE_FULL_THRESHOLD
                        ? ENERGY_MAX
                        : static_cast<std::int16_t>(perso->energy + BITE_ENERGY);
    if (perso->flags & FLAG_HALF_BITE) {
        flooding_rerador->level -= 1;
        perso->flags &= ~FLAG_HALF_BITE;
    } else {
        perso->flags |= FLAG_HALF_BITE;
    }
}

void apply_cannon_keys()
{
    if (tick_input.has(GameKey::control) && cannon->angle < CANNON_ANGLE_MAX) {
        cannon->angle = static_cast<std::int16_t>(cannon->angle + 1);
    }
    if (tick_input.has(GameKey::alt) && cannon->angle != CANNON_ANGLE_MIN) {
        cannon->angle = static_cast<std::int16_t>(cannon->angle - 1);
    }
    if (tick_input.has(GameKey::shift) && cannon->cooldown == 0) {
        fire_wave();
    }
}

// P pauses for as long as it is held. The Pause key is a toggle in the X11
// keyboard driver: a press sets key[KEY_PAUSE], the next press clears it, and
// its release is never reported. So every change of that key is one press;
// a change made while the box was up is taken as part of that pause (the
// box leaves the keys held when play resumes in the tick's record).
void apply_pause_keys()
{
    const bool pause_pressed = tick_input.has(GameKey::pause) != pause_key_seen;
    if (pause_pressed || tick_input.has(GameKey::p)) {
        pause();
        pause_key_seen = tick_input.has(GameKey::pause);
    }
}

}  // namespace

// ---- World step ----

int move_everyone()
{
    round_integer_coordinates();
    settle_tank_surface();
    update_player_upkeep();
    update_player_diving();
    update_troll_sprite();
    troll_uses_rerador();
    update_rerador_flow();
    update_dump();
    update_reradortor();
    check_unlock();
    return is_defeat() ? 1 : check_victory();
}

void round_integer_coordinates()
{
    settle_axis(perso->x, perso->fx, FIELD_RIGHT_LIMIT - perso->w);
    settle_axis(perso->y, perso->fy, FIELD_BOTTOM_LIMIT - perso->h);
    if (wave->active) {
        settle_axis(wave->x, wave->fx, FIELD_RIGHT_LIMIT);
        settle_axis(wave->y, wave->fy, FIELD_BOTTOM_LIMIT);
    }
}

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

// The troll eats a meal from a deep tank when hungry again; otherwise the
// tank leaks at the score's rate. 1 when it ate.
int troll_uses_rerador()
{
    if (troll->meal_delay == 0 && troll_rerador->level > MEAL_LEVEL) {
        eat_meal();
        return 1;
    }
    if (troll->meal_delay > 0) {
        troll->meal_delay -= 1;
    }
    if (troll_rerador->level != 0 && cyclecount % leak_divisor() == 0) {
        troll_rerador->level -= 1;
    }
    return 0;
}

// The troll's face: eating when hungry and fed or when the tank is deep,
// then content, then normal again; normal whenever the tank is nearly empty.
void update_troll_sprite()
{
    const std::int32_t level = troll_rerador->level;
    troll->face_ticks += 1;
    if (troll->face == troll->face_normal && troll->face_ticks >= FACE_HUNGRY_TICKS &&
        level > FACE_FED_LEVEL) {
        show_face(troll->face_eating);
    }
    if (level > MEAL_LEVEL) {
        show_face(troll->face_eating);
    }
    if (troll->face == troll->face_eating && troll->face_ticks >= FACE_EATING_TICKS) {
        show_face(level > FACE_FED_LEVEL ? troll->face_content : troll->face_normal);
    }
    if (troll->face == troll->face_content && troll->face_ticks >= FACE_CONTENT_TICKS) {
        show_face(troll->face_normal);
        return;
    }
    if (level <= FACE_STARVING_LEVEL) {
        show_face(troll->face_normal);
    }
}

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

void update_cannon()
{
    if (cannon->cooldown != 0) {
        cannon->cooldown -= 1;
    }
}

// The target moves when its timer runs out exactly at 0.
void update_target()
{
    target->timer -= 1;
    std::srand(static_cast<unsigned>(wall_clock() + score));
    if (target->timer == 0) {
        relocate_target();
    }
}

// Flies the wave one pixel, ends it outside its box, rewards a hit of its
// far end on the target, and lets it slow the flood. 1 when no wave flies.
int update_wave()
{
    if (!wave->active) {
        return 1;
    }
    const double a = wave->angle * CANNON_PI / DEGREES_PER_HALF_TURN;
    const double c = std::cos(a);
    const double s = std::sin(a);
    wave->phase = static_cast<std::int16_t>(wave->phase + WAVE_PHASE_STEP);
    advance_wave(c, s);
    if (is_wave_out_of_box()) {
        wave->active = 0;
    }
    const std::int64_t tipx = static_cast<std::int64_t>(signed_of(wave->x) + c * wave->w);
    const std::int64_t tipy = static_cast<std::int64_t>(signed_of(wave->y) - s * wave->w);
    if (std::llabs(target->x - tipx) <= HIT_REACH && std::llabs(target->y - tipy) <= HIT_REACH) {
        reward_hit();
    }
    const std::int64_t flood_bottom =
        static_cast<std::int64_t>(flooding_rerador->y) + flooding_rerador->level;
    if (tipy >= 0 && tipy < flood_bottom && cyclecount % SLOWDOWN_PERIOD == 0) {
        flooding_rerador->level -= 1;
    }
    return 0;
}

int get_keypress()
{
    if (tick_input.has(GameKey::escape)) {
        return RESULT_LEAVE;
    }
    apply_movement_keys();
    apply_action_key();
    eat_bite();
    apply_cannon_keys();
    apply_pause_keys();
    return RESULT_CONTINUE;
}

int pause()
{
    show_box(
        [] {
            textout_centre_ex(screen, font, "GAME PAUSED", 400, 200, COLOUR_WHITE,
                              TRANSPARENT_TEXT);
            textprintf_ex(screen, font, 266, 400, COLOUR_WHITE, TRANSPARENT_TEXT, "Press ENTER.");
        },
        {KEY_ENTER});
    return 0;
}

}  // namespace rerador
