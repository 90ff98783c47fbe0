// Short games replayed from key scripts through the headless driver, each
// ending in a state that the rules fix.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/headless.h"
#include "seam_guard.h"
#include "shell/seams.h"
#include "view/display.h"
#include "world/game.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// Each test hands play() one or more key scripts and then reads the global world that the last run
// left behind. A script rebuilds the world before its first tick, so runs do not affect one
// another, but a second play() wipes out what the first one left.
class Replay : public World {
protected:
    // Plays SCRIPT in a fresh world; returns the result of the last tick run.
    static TickResult play(const char *script)
    {
        std::istringstream in(script);
        std::vector<HeldKeys> ticks;
        std::string error;
        // A bad script is reported here, but the run goes on with whatever ticks were parsed.
        EXPECT_TRUE(load_key_script(in, ticks, error)) << error;
        end_world();
        EXPECT_EQ(new_world(), 0);
        install_headless_seams(1000000000);
        // An empty script runs no tick and so returns go_on.
        TickResult result = TickResult::go_on;
        for (const HeldKeys &keys : ticks) {
            result = run_tick(keys);
            // Stopping here keeps the world as the ending tick left it; ticks still in the script
            // are not run.
            if (result != TickResult::go_on) {
                break;
            }
        }
        return result;
    }

private:
    // install_headless_seams replaces these; the other tests get them back.
    const SeamGuard<std::time_t()> keep_clock_{wall_clock};
    const SeamGuard<void(std::initializer_list<int>)> keep_wait_{wait_for_keys};
};

// The check gets only the tick result as an argument and reads everything else from the globals,
// so it has to run before the next play().
struct Scenario {
    const char *name;
    const char *script;
    std::function<void(TickResult result)> check;
};

TEST_F(Replay, Scenarios)
{
    const Scenario table[] = {
        {"walking left with an empty bucket stops at x 1, each tick costing "
         "energy",
         "60 left\n",
         [](TickResult) {
             EXPECT_EQ(perso->x, 1u);
             // All 60 ticks are paid for, those spent pushing against the edge included: 1000 - 60
             // = 940.
             EXPECT_EQ(perso->energy, 1000 - 60);
         }},
        {"walking left with a load carries fractions that settle at x 0 and no "
         "further",
         "20 up\n10 space\n80 left\n",
         [](TickResult) {
             EXPECT_EQ(perso->x, 0u);
             EXPECT_LT(perso->fx, -0.5f);
         }},
        {"walking up stops at y 1", "30 up\n", [](TickResult) { EXPECT_EQ(perso->y, 1u); }},
        {"walking down stops at y 348", "30 up\n40 down\n",
         [](TickResult) { EXPECT_EQ(perso->y, 348u); }},
        {"Space outside the flood fills nothing", "30 space\n",
         [](TickResult) { EXPECT_EQ(bucket->content, 0); }},
        {"Space in the flood fills one unit a tick", "20 up\n30 space\n",
         [](TickResult) {
             // The 20 ticks up bring the player into the flood first, so each of the 30 Space
             // ticks scoops one unit.
             EXPECT_EQ(bucket->content, 30);
             EXPECT_LT(perso->speed, PERSO_BASE_SPEED);
         }},
        {"a filled bucket empties at the open dump, a point a unit",
         "20 up\n30 space\n30 down\n30 right\n40 space\n",
         [](TickResult) {
             // Space is held for 40 ticks over a load of 30; the 10 spare ticks must neither take
             // the bucket below zero nor add points.
             EXPECT_EQ(bucket->content, 0);
             EXPECT_EQ(score, 30);
         }},
        {"the pause box is answered and play goes on", "5\np\n5\n",
         [](TickResult result) {
             EXPECT_EQ(result, TickResult::go_on);
             EXPECT_EQ(boxes_answered(), 1);
             // 5 ticks before the pause, the pausing tick itself and 5 after it make 11, so unlike
             // the leaving tick the pausing one is counted.
             EXPECT_EQ(cyclecount, 11);
         }},
        {"Escape leaves, and the leaving tick is not counted", "7\nesc left\n",
         [](TickResult result) {
             EXPECT_EQ(result, TickResult::leave);
             EXPECT_EQ(cyclecount, 7);
             // Left is held together with Escape, yet costs no energy; the 7 idle ticks before it
             // cost none either.
             EXPECT_EQ(perso->energy, 1000) << "nothing but the leave happens";
         }},
        {"standing still, the flood drowns the player", "5000\n",
         [](TickResult result) {
             // 5000 ticks is only an upper bound, since play() stops at the defeat. Either cause
             // of defeat is accepted: spent energy or a flood that has risen to 435.
             EXPECT_EQ(result, TickResult::defeat);
             EXPECT_TRUE(perso->energy <= 0 || flooding_rerador->level >= 435)
                 << "energy " << perso->energy << " flood " << flooding_rerador->level;
         }},
    };
    for (const Scenario &s : table) {
        SCOPED_TRACE(s.name);
        s.check(play(s.script));
    }
}

TEST_F(Replay, EveryFifthScoopLowersTheFlood)
{
    // Scoops 1, 6, 11, 16, 21 and 26 each take one unit off the flood.
    play("20 up\n30\n");
    // Copied out now because the next play() replaces the world. Both runs last 50 ticks, so the
    // flood's own rise cancels out in the difference and only the scoops remain.
    const std::int32_t without = flooding_rerador->level;
    play("20 up\n30 space\n");
    EXPECT_EQ(without - flooding_rerador->level, 6);
}

}  // namespace
