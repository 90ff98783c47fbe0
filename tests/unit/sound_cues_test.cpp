// Which sounds a tick of the real rules brings: the world is set up, one tick
// runs with some keys held, and the looks before and after give the cues.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/headless.h"
#include "sound/hearing.h"
#include "world_fixture.h"

using namespace rerador;
using rerador::sound::Cues;
using rerador::sound::Sound;

namespace {

// Each sound's enumerator value is its bit number, the same numbering that names() uses to look up
// SOUND_FILES. A sound listed twice counts once.
Cues cues_of(std::initializer_list<Sound> sounds)
{
    Cues c;
    for (Sound s : sounds) {
        c.set(static_cast<std::size_t>(s));
    }
    return c;
}

std::string names(const Cues& c)
{
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        if (c.test(i)) {
            out += std::string(sound::SOUND_FILES[i]) + " ";
        }
    }
    // A tick without sounds gets a visible word, so that a failure message does not show an empty
    // string.
    return out.empty() ? "(none)" : out;
}

constexpr std::int32_t IN_FLOOD_Y = 100;  // px: well above the start flood's edge

void into_flood()
{
    perso->y = IN_FLOOD_Y;
}

// In a fresh world the right dump is the open one; the pouring row relies on that.
void at_right_dump()
{
    perso->x = static_cast<std::uint32_t>(DUMP_RIGHT_X);
    perso->y = static_cast<std::uint32_t>(DUMP_Y);
}

void ready_meal()
{
    // A meal needs both the delay run out and enough in the tank, so both are set here, with 20
    // units to spare on the level.
    troll->meal_delay = 0;
    troll_rerador->level = MEAL_LEVEL + 20;
}

// A wave one tick from striking the target squarely.
void wave_about_to_hit()
{
    use_cannon = 1;
    wave->active = 1;
    wave->angle = 90;
    wave->x = 300;
    wave->y = 400;
    // The target stands in the wave's own column and above it, since a smaller y is higher on the
    // screen.
    target->x = 300;
    target->y = 400 - 1 - WAVE_LENGTH;
}

// The setup is a plain function pointer, which takes both the named helpers and lambdas that
// capture nothing. The expected set is exact: an extra sound fails the row just as a missing one
// does.
struct Case {
    const char* name;
    void (*setup)();
    HeldKeys keys;
    Cues expected;
};

// Built once, on first use; the setups touch the world only when the test calls them. Timer rows
// start one above the value they are about, because the tick counts the timer down before the
// second look. The limit rows come in pairs: air at the limit falls below it during the tick while
// one unit more does not, and energy, which an idle tick leaves alone, must already start below
// its limit to be heard.
const std::vector<Case>& table()
{
    static const std::vector<Case> cases = {
        {"a quiet tick", [] {}, {}, {}},
        {"filling in the flood", into_flood, {KEY_SPACE}, cues_of({Sound::fill})},
        {"a full bucket does not fill",
         [] {
             into_flood();
             bucket->content = bucket->capacity;
         },
         {KEY_SPACE},
         {}},
        {"pouring at the open dump",
         [] {
             at_right_dump();
             // The row after next leaves this out, which shows that standing at the dump with
             // Space held is not enough.
             bucket->content = 10;
         },
         {KEY_SPACE},
         cues_of({Sound::pour})},
        {"an empty bucket at the dump pours nothing", at_right_dump, {KEY_SPACE}, {}},
        {"a bite of the flood", into_flood, {KEY_ENTER}, cues_of({Sound::bite})},
        {"a full stomach takes no bite",
         [] {
             into_flood();
             perso->stomach_room = 0;
             cyclecount = 1;  // not a tick that gives a bite back
         },
         {KEY_ENTER},
         {}},
        {"Enter out of the flood takes no bite", [] {}, {KEY_ENTER}, {}},
        {"the troll's meal", ready_meal, {}, cues_of({Sound::meal})},
        {"the open dump changes sides", [] { dump->timer = 1; }, {}, cues_of({Sound::dump_switch})},
        {"the dump ticks two seconds before it changes",
         [] { dump->timer = sound::dump_warning_ticks + 1; },
         {},
         cues_of({Sound::dump_tick})},
        {"and twice a second after that",
         [] { dump->timer = sound::dump_tick_period + 1; },
         {},
         cues_of({Sound::dump_tick})},
        {"but not between its ticks", [] { dump->timer = sound::dump_tick_period + 2; }, {}, {}},
        {"nor earlier than two seconds before",
         [] { dump->timer = sound::dump_warning_ticks + sound::dump_tick_period + 1; },
         {},
         {}},
        {"air below a third of its bar in the flood",
         [] {
             into_flood();
             perso->air = sound::low_air_limit;
         },
         {},
         cues_of({Sound::low_air})},
        {"air just above the warning",
         [] {
             into_flood();
             perso->air = sound::low_air_limit + 1;
         },
         {},
         {}},
        {"low air out of the flood is coming back", [] { perso->air = 10; }, {}, {}},
        {"energy below a quarter of its bar",
         [] { perso->energy = static_cast<std::int16_t>(sound::low_energy_limit - 1); },
         {},
         cues_of({Sound::low_energy})},
        {"energy at a quarter of its bar",
         [] { perso->energy = static_cast<std::int16_t>(sound::low_energy_limit); },
         {},
         {}},
        {"the Reradortor unlocked",
         [] { score = UNLOCK_SCORE + 1; },
         {KEY_ENTER},
         cues_of({Sound::unlock})},
        {"a wave fired",
         [] {
             // Firing takes the unlocked cannon, a cooldown of 0 and the fire key; the next row
             // changes the cooldown alone.
             use_cannon = 1;
             cannon->cooldown = 0;
         },
         {KEY_LSHIFT},
         cues_of({Sound::fire})},
        {"no wave while the cannon reloads",
         [] {
             use_cannon = 1;
             cannon->cooldown = 10;
         },
         {KEY_LSHIFT},
         {}},
        {"the target hit", wave_about_to_hit, {}, cues_of({Sound::hit})},
        {"a hit and a meal in one tick",
         [] {
             wave_about_to_hit();
             ready_meal();
         },
         {},
         cues_of({Sound::hit, Sound::meal})},
        {"victory",
         [] {
             // The cannon must already be unlocked, or a score this high would bring the unlock as
             // well.
             use_cannon = 1;
             score = VICTORY_SCORE + 1;
         },
         {KEY_ENTER},
         cues_of({Sound::victory})},
    };
    return cases;
}

}  // namespace

using SoundCues = World;

// For each row the world is rebuilt and set up, a first look is taken, one tick runs and a second
// look is compared with the first. The setup has to come before the first look, or its own
// changes, such as a filled bucket, would count as things that happened in the tick.
TEST_F(SoundCues, EachTickBringsTheSoundsOfWhatChanged)
{
    for (const Case& row : table()) {
        // The framework has already set up one world, so it is taken down before the next is made;
        // the last row's world is left for the closing TearDown.
        TearDown();
        SetUp();
        row.setup();
        const sound::Hearing before = sound::hear_world();
        // Keys act only inside the tick. Every row must leave the game running, the victory row
        // too, where Enter is held to play on.
        ASSERT_EQ(run_tick(row.keys), TickResult::go_on) << row.name;
        const Cues got = sound::cues(before, sound::hear_world());
        // The sets are compared as text so that a failure lists sound files and not bare bits.
        EXPECT_EQ(names(got), names(row.expected)) << row.name;
    }
}

// Needs no world, because the jingle is chosen from the tick result alone. Leaving after a victory
// sounds the same as leaving in mid-game.
TEST(SoundJingles, EachEndOfGameHasItsJingle)
{
    struct Row {
        TickResult result;
        Sound jingle;
    } const rows[] = {
        {TickResult::defeat, Sound::defeat},
        {TickResult::leave, Sound::leave},
        {TickResult::victory_leave, Sound::leave},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(sound::end_jingle(r.result), r.jingle) << result_name(r.result);
    }
}
