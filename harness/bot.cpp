#include "bot.h"

#include <allegro.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "input/input.h"
#include "view/layout.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// What a player learns from the field: how far the character may walk (the
// top wall here; the right-hand wall and the lowest row are the rules' own,
// PERSO_MAX_X and PERSO_LOWEST_Y). It learns where the open dump can be
// reached from the hint panel, and how a shot flies and when it ends by
// watching it: the reach and box in tuning.h.
constexpr std::int32_t PLAYER_MIN_Y = 2;  // px: the top wall

// How the bot plays.
constexpr std::int32_t ZONE_MARGIN = 4;        // px kept from a zone's edge against drift
constexpr std::int32_t AIR_LEAVE_BAR = 20;     // px of air bar left when it heads out
constexpr std::int32_t STOMACH_RESERVE = 8;    // bites kept for when energy runs low
constexpr std::int32_t HUNGRY_BAR = 90;        // px of energy bar below which it eats freely
constexpr double FILL_MIN = 0.55;              // share of the bucket scooped per trip, least
constexpr double FILL_MAX = 0.85;              // and most
constexpr std::int32_t AIM_SLACK = 12;         // px the wave's tip may pass off the centre
constexpr std::int32_t TARGET_JUMP_WAIT = 60;  // frames to wait for a hit target to jump
constexpr std::int32_t FIRE_DELAY_MAX = 3;     // frames of hesitation before a shot

// The Reradortor's shot, as a player sees it fly: from one pixel beyond the
// barrel, one pixel per tick, ended when its start leaves the box below.
constexpr std::int32_t WAVE_MAX_FLIGHT = 900;  // ticks: longer than any flight across the field
constexpr std::int32_t NO_HIT = 1 << 20;       // px: the miss of a wave that never comes near

struct Zone {
    std::int32_t low;
    std::int32_t high;
};

bool at_dump(const Sight& s, std::int32_t x, std::int32_t y)
{
    const std::int32_t dump_x = s.right_dump_open ? DUMP_RIGHT_X : DUMP_LEFT_X;
    const std::int32_t reach = s.right_dump_open ? DUMP_RIGHT_REACH_X : DUMP_LEFT_REACH_X;
    return std::abs(x - dump_x) <= reach && std::abs(y - DUMP_Y) <= DUMP_REACH_Y;
}

bool in_flood(const Sight& s)
{
    return s.player_y < s.flood_edge;
}

// The columns from which the open dump can be reached.
Zone dump_columns(const Sight& s)
{
    if (s.right_dump_open) {
        return {DUMP_RIGHT_X - DUMP_RIGHT_REACH_X + ZONE_MARGIN, PERSO_MAX_X};
    }
    return {0, DUMP_LEFT_X + DUMP_LEFT_REACH_X - ZONE_MARGIN};
}

// Rows where the bucket fills: inside the flood and above the dump's reach.
Zone fill_rows(const Sight& s)
{
    const std::int32_t highest_away = DUMP_Y - DUMP_REACH_Y - 1;
    return {PLAYER_MIN_Y, std::min(s.flood_edge - 1 - ZONE_MARGIN, highest_away)};
}

// Rows where the bucket empties, below the flood when the field allows it so
// that the character breathes meanwhile.
Zone dump_rows(const Sight& s)
{
    const std::int32_t reach_top = DUMP_Y - DUMP_REACH_Y;
    const std::int32_t breathing = std::min(s.flood_edge + ZONE_MARGIN, PERSO_LOWEST_Y);
    return {std::max(reach_top, breathing), PERSO_LOWEST_Y};
}

void steer(std::int32_t at, Zone zone, bool& toward_low, bool& toward_high)
{
    toward_low = at > zone.high;
    toward_high = at < zone.low;
}

std::int32_t draw_fill_goal(const Sight& s, BotMemory& m)
{
    std::uniform_real_distribution<double> share(FILL_MIN, FILL_MAX);
    const auto goal = static_cast<std::int32_t>(share(m.rng) * s.bucket_capacity);
    return std::max<std::int32_t>(goal, 1);
}

// Filling or carrying: switch when the trip's goal is met, the air runs
// short, or the bucket is empty again. Short of air with nothing to carry,
// it steps out of the flood until the air bar is full again.
void choose_errand(const Sight& s, BotMemory& m)
{
    if (!m.emptying && s.bucket_content == 0 && in_flood(s) && s.air_bar <= AIR_LEAVE_BAR) {
        m.catching_breath = true;
    } else if (s.air_bar >= BAR_W) {
        m.catching_breath = false;
    }
    if (m.fill_goal == 0) {
        m.fill_goal = draw_fill_goal(s, m);
    }
    const bool full = s.bucket_content >= std::min(m.fill_goal, s.bucket_capacity);
    const bool short_of_air = in_flood(s) && s.air_bar <= AIR_LEAVE_BAR;
    if (!m.emptying && s.bucket_content > 0 && (full || short_of_air)) {
        m.emptying = true;
    } else if (m.emptying && s.bucket_content == 0) {
        m.emptying = false;
        m.fill_goal = draw_fill_goal(s, m);
    }
}

// Walk and work the bucket. A press of Space that has filled cannot empty
// (and the other way round) until it is let go, so the bot lets go between.
void work_bucket(const Sight& s, BotMemory& m, BotKeys& k)
{
    const Zone rows = (m.emptying || m.catching_breath) ? dump_rows(s) : fill_rows(s);
    steer(s.player_y, rows, k.up, k.down);
    steer(s.player_x, dump_columns(s), k.left, k.right);

    const bool at = at_dump(s, s.player_x, s.player_y);
    const bool can_fill = !m.emptying && !m.catching_breath && in_flood(s) && !at &&
                          s.bucket_content < s.bucket_capacity;
    const bool can_empty = m.emptying && at;
    const bool blocked = (can_fill && m.press_emptied) || (can_empty && m.press_filled);
    k.space = (can_fill || can_empty) && !(blocked && m.space_held);
}

// Bites restore energy and every second one lowers the flood; a few are
// kept back for when the energy bar runs low.
void eat(const Sight& s, BotKeys& k)
{
    const bool hungry = s.energy_bar < HUNGRY_BAR;
    k.enter = in_flood(s) && s.stomach_room > 0 && (hungry || s.stomach_room > STOMACH_RESERVE);
}

// Notes what changed since the last frame: the bucket, the score, the target.
void remember(const Sight& s, BotMemory& m)
{
    if (m.space_held) {
        m.press_filled = m.press_filled || s.bucket_content > m.last_content;
        m.press_emptied = m.press_emptied || s.bucket_content < m.last_content;
    } else {
        m.press_filled = false;
        m.press_emptied = false;
    }
    const std::int32_t gain = s.score - m.last_score;
    if (gain >= HIT_POINTS && (gain % MEAL_POINTS) >= HIT_POINTS) {
        m.await_target_move = true;
        m.await_frames = 0;
    }
    if (s.target_x != m.target_x || s.target_y != m.target_y) {
        m.target_x = s.target_x;
        m.target_y = s.target_y;
        m.await_target_move = false;
        m.aim_angle = -1;
        m.fire_delay = -1;
        m.shot_on_way = false;
    }
    if (m.await_target_move && ++m.await_frames > TARGET_JUMP_WAIT) {
        m.await_target_move = false;
    }
    m.shot_on_way = m.shot_on_way && s.wave_shown;
    m.last_content = s.bucket_content;
    m.last_score = s.score;
}

// The angle that hits the target with the most room, among those that hit,
// the one closest to the barrel's present angle.
std::int32_t choose_angle(const Sight& s)
{
    std::int32_t best = s.cannon_angle;
    std::int32_t best_miss = NO_HIT;
    std::int32_t best_turn = NO_HIT;
    for (std::int32_t angle = CANNON_ANGLE_MIN; angle <= CANNON_ANGLE_MAX; ++angle) {
        const std::int32_t miss = aim_at(angle, s.target_x, s.target_y).miss;
        const std::int32_t turn = std::abs(angle - s.cannon_angle);
        const bool good = miss <= AIM_SLACK;
        const bool best_good = best_miss <= AIM_SLACK;
        if ((good && (!best_good || turn < best_turn)) ||
            (!good && !best_good && miss < best_miss)) {
            best = angle;
            best_miss = miss;
            best_turn = turn;
        }
    }
    return best;
}

// Keeps the barrel on the target and fires when the bar is full, except
// while a shot at the target is still on its way (a new one would replace
// it) and right after a hit, when the target is about to jump elsewhere.
void man_cannon(const Sight& s, BotMemory& m, BotKeys& k)
{
    if (m.aim_angle < 0) {
        m.aim_angle = choose_angle(s);
    }
    k.aim_up = s.cannon_angle < m.aim_angle;
    k.aim_down = s.cannon_angle > m.aim_angle;
    const bool aimed = s.cannon_angle == m.aim_angle;
    if (!aimed || s.cannon_bar < BAR_W || m.await_target_move || m.shot_on_way) {
        return;
    }
    if (m.fire_delay < 0) {
        m.fire_delay = std::uniform_int_distribution<std::int32_t>(0, FIRE_DELAY_MAX)(m.rng);
    }
    if (m.fire_delay > 0) {
        --m.fire_delay;
        return;
    }
    k.fire = true;
    m.fire_delay = -1;
    m.shot_on_way = true;
}

// The bot's keys, each held or not, in BotKeys' order.
auto each_key(const BotKeys& k)
{
    using Held = std::pair<bool, GameKey>;
    return std::array{
        Held{k.up, GameKey::up},          Held{k.down, GameKey::down},
        Held{k.left, GameKey::left},      Held{k.right, GameKey::right},
        Held{k.space, GameKey::space},    Held{k.enter, GameKey::enter},
        Held{k.aim_up, GameKey::control}, Held{k.aim_down, GameKey::alt},
        Held{k.fire, GameKey::shift},
    };
}

}  // namespace

Sight look()
{
    Sight s;
    s.player_x = static_cast<std::int32_t>(perso->x);
    s.player_y = static_cast<std::int32_t>(perso->y);
    s.flood_edge = flooding_rerador->y + flooding_rerador->level;
    s.right_dump_open = dump->active != 0;
    s.bucket_content = bucket->content;
    s.bucket_capacity = bucket->capacity;
    s.energy_bar = energy_bar_w(perso->energy);
    s.air_bar = air_bar_w(perso->air);
    s.stomach_room = perso->stomach_room;
    s.cannon_shown = use_cannon != 0;
    s.cannon_angle = cannon->angle;
    s.cannon_bar = reload_bar_w(cannon->cooldown);
    s.wave_shown = wave->active != 0;
    s.target_x = target->x;
    s.target_y = target->y;
    s.score = score;
    return s;
}

std::vector<int> BotKeys::scancodes() const
{
    std::vector<int> held;
    for (const auto& [is_held, game_key] : each_key(*this)) {
        if (is_held) {
            held.push_back(scancode_of(game_key));
        }
    }
    return held;
}

void hold_keys(const BotKeys& keys)
{
    for (const auto& [is_held, game_key] : each_key(keys)) {
        key[scancode_of(game_key)] = is_held ? 1 : 0;
    }
}

AimResult aim_at(std::int32_t angle, std::int32_t target_x, std::int32_t target_y)
{
    const double a = angle * CANNON_PI / DEGREES_PER_HALF_TURN;
    const double dx = std::cos(a);
    const double dy = -std::sin(a);
    const double start_x = std::trunc(CANNON_X + dx * (CANNON_LENGTH + 1));
    const double start_y = std::trunc(CANNON_Y + dy * (CANNON_LENGTH + 1));
    AimResult best{NO_HIT, 0};
    for (std::int32_t t = 1; t <= WAVE_MAX_FLIGHT; ++t) {
        const double x = start_x + dx * t;
        const double y = start_y + dy * t;
        const auto tip_x = static_cast<std::int32_t>(x + dx * WAVE_LENGTH);
        const auto tip_y = static_cast<std::int32_t>(y + dy * WAVE_LENGTH);
        const std::int32_t miss = std::max(std::abs(target_x - tip_x), std::abs(target_y - tip_y));
        if (miss < best.miss) {
            best = {miss, t};
        }
        if (x < WAVE_MIN_X || x > WAVE_MAX_X || y < WAVE_MIN_Y) {
            break;  // the shot ends here, after this tick's hit test
        }
    }
    return best;
}

BotKeys bot_decide(const Sight& sight, BotMemory& memory)
{
    remember(sight, memory);
    BotKeys keys;
    choose_errand(sight, memory);
    work_bucket(sight, memory, keys);
    eat(sight, keys);
    if (sight.cannon_shown && memory.fires) {
        man_cannon(sight, memory, keys);
    }
    memory.space_held = keys.space;
    return keys;
}

}  // namespace rerador
