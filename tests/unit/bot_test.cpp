// The bot's choices, frame by frame: walking, the bucket, eating and the cannon.
#include "harness/bot.h"

#include <gtest/gtest.h>

#include <string>

#include "world_fixture.h"

namespace {

using rerador::BotKeys;
using rerador::BotMemory;
using rerador::Sight;

// The start of a game as the screen shows it: the character below the
// flood, the right dump open, an empty bucket of 300.
Sight start_sight()
{
    Sight s;
    s.player_x = 295;
    s.player_y = 350;
    s.flood_edge = 210;
    s.right_dump_open = true;
    s.bucket_content = 0;
    s.bucket_capacity = 300;
    return s;
}

std::string held(const BotKeys& k)
{
    std::string text;
    const std::pair<bool, const char*> names[] = {
        {k.up, "up "},         {k.down, "down "},         {k.left, "left "},
        {k.right, "right "},   {k.space, "space "},       {k.enter, "enter "},
        {k.aim_up, "aim_up "}, {k.aim_down, "aim_down "}, {k.fire, "fire "}};
    for (const auto& [on, name] : names) {
        text += on ? name : "";
    }
    return text;
}

struct WalkCase {
    const char* name;
    std::int32_t x, y, edge, content, air_bar, energy_bar;
    bool right_dump;
    const char* keys;  // every key the bot holds, in BotKeys order
};

// One frame from a fresh memory. Full buckets are carried, empty ones filled.
TEST(BotDecide, WalksFillsEmptiesAndEats)
{
    const WalkCase cases[] = {
        {"below the flood, empty: climbs into it", 480, 350, 210, 0, 100, 100, true, "up "},
        {"in the flood, empty: scoops and eats", 480, 150, 210, 0, 100, 100, true, "space enter "},
        {"at the flood's very edge: scoops and climbs a little more", 480, 208, 210, 0, 100, 100,
         true, "up space enter "},
        {"full bucket in the flood: goes down to the dump", 480, 150, 210, 300, 100, 100, true,
         "down enter "},
        {"full bucket at the dump: empties", 480, 300, 210, 300, 100, 100, true, "space "},
        {"at the wrong side: walks to the left dump", 480, 300, 210, 300, 100, 100, false, "left "},
        {"empty bucket far from the open dump: walks there on the way up", 40, 350, 210, 0, 100,
         100, true, "up right "},
        {"short of air with a load: heads out", 480, 150, 210, 40, 15, 100, true, "down enter "},
        {"short of air with no load: heads out too", 480, 150, 210, 0, 15, 100, true,
         "down enter "},
        {"deep flood: scoops just above the dump's reach", 480, 280, 330, 0, 100, 100, true,
         "space enter "},
        {"deep flood, full: one step down reaches the dump", 480, 280, 330, 300, 100, 100, true,
         "down enter "},
    };
    for (const WalkCase& c : cases) {
        Sight s = start_sight();
        s.player_x = c.x;
        s.player_y = c.y;
        s.flood_edge = c.edge;
        s.bucket_content = c.content;
        s.air_bar = c.air_bar;
        s.energy_bar = c.energy_bar;
        s.right_dump_open = c.right_dump;
        BotMemory memory(1);
        memory.last_content = c.content;
        EXPECT_EQ(held(rerador::bot_decide(s, memory)), c.keys) << c.name;
    }
}

struct EatCase {
    const char* name;
    std::int32_t y, stomach_room, energy_bar;
    bool eats;
};

TEST(BotDecide, EatsInTheFloodAndKeepsBitesBackUntilHungry)
{
    const EatCase cases[] = {
        {"in the flood, stomach empty", 150, 50, 100, true},
        {"in the flood, a few bites left and not hungry", 150, 5, 100, false},
        {"in the flood, a few bites left and hungry", 150, 5, 40, true},
        {"in the flood, stomach full", 150, 0, 10, false},
        {"out of the flood, hungry", 300, 50, 10, false},
    };
    for (const EatCase& c : cases) {
        Sight s = start_sight();
        s.player_x = 480;
        s.player_y = c.y;
        s.stomach_room = c.stomach_room;
        s.energy_bar = c.energy_bar;
        BotMemory memory(1);
        EXPECT_EQ(rerador::bot_decide(s, memory).enter, c.eats) << c.name;
    }
}

// A press of Space that has filled cannot empty: the bot lets go for a frame
// at the dump, then empties.
TEST(BotDecide, LetsGoOfSpaceBetweenFillingAndEmptying)
{
    Sight s = start_sight();
    s.player_x = 480;
    s.player_y = 150;
    BotMemory memory(3);
    ASSERT_TRUE(rerador::bot_decide(s, memory).space);
    s.bucket_content = 300;  // the press filled the bucket to the brim
    s.player_y = 300;        // and the character stands at the dump
    const BotKeys first = rerador::bot_decide(s, memory);
    const BotKeys second = rerador::bot_decide(s, memory);
    EXPECT_FALSE(first.space) << "the filling press is still held and would not empty";
    EXPECT_TRUE(second.space) << "a new press empties";
}

// Out of air with nothing to carry, it waits outside until the bar is full.
TEST(BotDecide, CatchesItsBreathBeforeGoingBackIn)
{
    Sight s = start_sight();
    s.player_x = 480;
    s.player_y = 150;
    s.air_bar = 15;
    BotMemory memory(1);
    EXPECT_TRUE(rerador::bot_decide(s, memory).down) << "leaves the flood";
    s.player_y = 300;
    s.air_bar = 60;
    EXPECT_FALSE(rerador::bot_decide(s, memory).up) << "air bar at 60: stays out";
    s.air_bar = 100;
    EXPECT_TRUE(rerador::bot_decide(s, memory).up) << "air bar full: back to work";
}

Sight cannon_sight(std::int32_t angle, std::int32_t bar)
{
    Sight s = start_sight();
    s.player_x = 480;
    s.player_y = 300;
    s.cannon_shown = true;
    s.cannon_angle = angle;
    s.cannon_bar = bar;
    s.target_x = 525;  // 45 degrees up and right of the barrel's pivot
    s.target_y = 249;
    return s;
}

// Turns the barrel as the bot asks, bar not yet full, until it stops turning.
void let_it_aim(Sight& s, BotMemory& memory)
{
    const std::int32_t bar = s.cannon_bar;
    s.cannon_bar = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const BotKeys k = rerador::bot_decide(s, memory);
        ASSERT_FALSE(k.fire) << "fired with the bar empty";
        if (!k.aim_up && !k.aim_down) {
            break;
        }
        s.cannon_angle += k.aim_up ? 1 : -1;
    }
    s.cannon_bar = bar;
}

// Frames until the bot fires, within a few frames of hesitation; -1 if never.
int frames_to_fire(const Sight& s, BotMemory& memory)
{
    for (int frame = 0; frame < 10; ++frame) {
        if (rerador::bot_decide(s, memory).fire) {
            return frame;
        }
    }
    return -1;
}

TEST(BotDecide, AimsAtTheTargetAndFiresWhenTheBarIsFull)
{
    BotMemory memory(5);
    Sight s = cannon_sight(90, 100);
    const BotKeys first = rerador::bot_decide(s, memory);
    EXPECT_TRUE(first.aim_down && !first.aim_up && !first.fire)
        << "the target is near 45 degrees: " << held(first);
    let_it_aim(s, memory);
    EXPECT_LE(rerador::aim_at(s.cannon_angle, s.target_x, s.target_y).miss, 19)
        << "stopped turning at " << s.cannon_angle << " degrees";
    EXPECT_GE(frames_to_fire(s, memory), 0) << "aimed and the bar is full";
}

TEST(BotDecide, HoldsFireWhileItsShotFliesAndRightAfterAHit)
{
    BotMemory memory(5);
    Sight s = cannon_sight(90, 100);
    let_it_aim(s, memory);
    ASSERT_GE(frames_to_fire(s, memory), 0);
    s.wave_shown = true;  // the shot flies; the bar has refilled
    EXPECT_EQ(frames_to_fire(s, memory), -1) << "a new shot would replace the one on its way";

    s.wave_shown = false;  // it hit: 500 points, and the target will jump soon
    s.score += 500;
    EXPECT_EQ(frames_to_fire(s, memory), -1) << "the target is about to jump";
    s.target_x = 200;  // it jumped
    s.target_y = 150;
    let_it_aim(s, memory);
    EXPECT_LE(rerador::aim_at(s.cannon_angle, s.target_x, s.target_y).miss, 19);
    EXPECT_GE(frames_to_fire(s, memory), 0) << "fires at the target's new place";
}

struct AimCase {
    const char* name;
    std::int32_t angle, target_x, target_y;
    bool hits;  // the tip passes within 19 px on both axes
};

TEST(AimAt, TellsWhetherAShotPassesOverTheTarget)
{
    const AimCase cases[] = {
        {"straight up, target above the barrel", 90, 325, 150, true},
        {"straight up, target off to the side", 90, 425, 150, false},
        {"45 degrees, target on that line", 45, 525, 249, true},
        {"45 degrees, target on the other side", 45, 125, 249, false},
        {"level to the right, target too close: the tip starts beyond it", 0, 380, 449, false},
        {"far corner, on the line", 125, 20, 20, true},
        {"far corner, five degrees off", 120, 20, 20, false},
    };
    for (const AimCase& c : cases) {
        EXPECT_EQ(rerador::aim_at(c.angle, c.target_x, c.target_y).miss <= 19, c.hits) << c.name;
    }
}

}  // namespace

namespace {

// The bot reads the bars at the width they are drawn, not the numbers behind.
TEST_F(World, LookReadsTheBarsAtTheirDrawnWidth)
{
    rerador::perso->energy = 999;
    rerador::perso->air = 2;
    rerador::cannon->cooldown = 2;
    rerador::flooding_rerador->level = 250;
    rerador::dump->active = 0;
    rerador::dump2->active = 1;
    const Sight s = rerador::look();
    EXPECT_EQ(s.energy_bar, 99);
    EXPECT_EQ(s.air_bar, 0);
    EXPECT_EQ(s.cannon_bar, 100) << "a cooldown of 2 already draws the bar full";
    EXPECT_EQ(s.flood_edge, 260);
    EXPECT_FALSE(s.right_dump_open);
    rerador::cannon->cooldown = 3;
    EXPECT_EQ(rerador::look().cannon_bar, 99);
}

}  // namespace
