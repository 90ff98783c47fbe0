// Playing without a window: key scripts, the random player, ticks as the
// main loop runs them, and the world limits the soak checks.
#include "harness/headless.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "seam_guard.h"
#include "shell/seams.h"
#include "view/display.h"
#include "world/game.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

// When ok is false, keys and repeat are not compared; such a line only has to give an error text.
struct ScriptLineCase {
    const char* line;
    bool ok;
    HeldKeys keys;
    int repeat;
};

TEST(KeyScript, LinesNameHeldKeysWithAnOptionalRepeat)
{
    // A number leads the line as its repeat, and alone it means ticks with no key held, so "10"
    // waits ten ticks. An empty line is one such tick. Words are matched in lower case only, and a
    // count of 0 or one too large to hold is an error.
    const ScriptLineCase table[] = {
        {"", true, {}, 1},
        {"left", true, {KEY_LEFT}, 1},
        {"  up   space ", true, {KEY_UP, KEY_SPACE}, 1},
        {"40 left enter", true, {KEY_LEFT, KEY_ENTER}, 40},
        {"10", true, {}, 10},
        {"esc ctrl alt shift p pause right down",
         true,
         {KEY_ESC, KEY_LCONTROL, KEY_ALT, KEY_LSHIFT, KEY_P, KEY_PAUSE, KEY_RIGHT, KEY_DOWN},
         1},
        {"left 3", false, {}, 0},  // a count only leads the line
        {"0 left", false, {}, 0},
        {"99999999999999999999 left", false, {}, 0},
        {"Left", false, {}, 0},
        {"jump", false, {}, 0},
    };
    for (const ScriptLineCase& c : table) {
        HeldKeys keys;
        // Starts at 0, which no good line gives, so parse_script_line must set the repeat even
        // when the line names none.
        int repeat = 0;
        std::string error;
        EXPECT_EQ(parse_script_line(c.line, keys, repeat, error), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(keys, c.keys) << c.line;
            EXPECT_EQ(repeat, c.repeat) << c.line;
        } else {
            EXPECT_FALSE(error.empty()) << c.line;
        }
    }
}

TEST(KeyScript, CommentsAreSkippedRepeatsExpandedAndBadLinesNamed)
{
    // The blank line is not skipped like the comments but becomes a tick without keys, so the
    // script gives four ticks: two of left, one empty, one with space and enter.
    std::istringstream good("# walk, then wait\n2 left\n\n  # indented comment\nspace enter\n");
    std::vector<HeldKeys> ticks;
    std::string error;
    ASSERT_TRUE(load_key_script(good, ticks, error)) << error;
    const std::vector<HeldKeys> expected = {{KEY_LEFT}, {KEY_LEFT}, {}, {KEY_SPACE, KEY_ENTER}};
    EXPECT_EQ(ticks, expected);

    // The error must carry both the line's number, counted from 1, and the unknown word, so that a
    // long script can be mended.
    std::istringstream bad("left\nright\nfly\n");
    ticks.clear();
    EXPECT_FALSE(load_key_script(bad, ticks, error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find("fly"), std::string::npos) << error;
}

// A world with the headless seams, restored afterwards for the other tests.
class Headless : public World {
protected:
    void SetUp() override
    {
        // The world is built first, and only then are the seams replaced with the headless ones.
        World::SetUp();
        install_headless_seams(CLOCK_START);
    }

    // A whole game in a fresh world: the state after every tick.
    static std::vector<std::string> replay(const std::function<HeldKeys()>& next, int ticks)
    {
        // The fixture's own world is ended first, so each replay starts from a new one and two
        // replays in the same test share no world state.
        end_world();
        EXPECT_EQ(new_world(), 0);
        install_headless_seams(CLOCK_START);
        std::vector<std::string> states;
        for (int t = 0; t < ticks; ++t) {
            const TickResult result = run_tick(next());
            // The state is stored before the result is looked at, so the tick that ends the game
            // is part of the record. The record is shorter than ticks when the game ends early.
            states.push_back(format_state());
            if (result != TickResult::go_on) {
                break;
            }
        }
        return states;
    }

    // A fixed start time, so that nothing taken from the clock differs between two replays.
    static constexpr std::time_t CLOCK_START = 1000000000;

private:
    // Members are constructed before SetUp runs, so the guards are made while the earlier seams
    // are still in place.
    const SeamGuard<std::time_t()> keep_clock_{wall_clock};
    const SeamGuard<void(std::initializer_list<int>)> keep_wait_{wait_for_keys};
};

TEST_F(Headless, RandomPlayerDrawsFromItsOwnGenerator)
{
    // The game re-seeds the C library's generator every tick; the player's
    // choices must not follow it.
    RandomPlayer first(5);
    // Same seed as first, so the two must agree on every tick, whatever happens to the C library's
    // generator.
    RandomPlayer second(5);
    RandomPlayer other(6);
    bool differs = false;
    for (int t = 0; t < 2000; ++t) {
        std::srand(1);
        const HeldKeys a = first.next_keys();
        // The seed here changes with the tick, while first always draws after srand(1). A player
        // that used std::rand would make the two part.
        std::srand(static_cast<unsigned>(t) * 7919u);
        const HeldKeys b = second.next_keys();
        ASSERT_EQ(a, b) << "tick " << t;
        // One differing tick is enough, since two seeds may well choose the same keys now and
        // then.
        differs = differs || other.next_keys() != a;
    }
    EXPECT_TRUE(differs) << "another seed plays another game";
}

TEST_F(Headless, SameSeedSameGame)
{
    // The seed is the only input, and each call makes its own player, so the second game cannot go
    // on from where the first one's generator stopped.
    auto play = [](std::uint32_t seed) {
        RandomPlayer player(seed);
        return replay([&player] { return player.next_keys(); }, 3000);
    };
    const std::vector<std::string> once = play(9);
    const std::vector<std::string> again = play(9);
    // Two empty records would compare equal and prove nothing.
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(once, again);
}

TEST_F(Headless, TickAdvancesCyclecountUnlessItEndsTheGame)
{
    EXPECT_EQ(run_tick({}), TickResult::go_on);
    EXPECT_EQ(run_tick({KEY_LEFT}), TickResult::go_on);
    EXPECT_EQ(cyclecount, 2);
    // Escape ends the game even with another key held, and the tick that ends it is not counted:
    // cyclecount stays at 2.
    EXPECT_EQ(run_tick({KEY_ESC, KEY_SPACE}), TickResult::leave);
    EXPECT_EQ(cyclecount, 2);
}

TEST_F(Headless, WallClockRunsWithTheTicks)
{
    EXPECT_EQ(wall_clock(), CLOCK_START);
    // Fifty ticks make one second and a part of a second is dropped, so tick 49 still shows the
    // start time and tick 50 is one second later.
    cyclecount = 49;
    EXPECT_EQ(wall_clock(), CLOCK_START);
    cyclecount = 50;
    EXPECT_EQ(wall_clock(), CLOCK_START + 1);
}

TEST_F(Headless, BoxScreensAreAnsweredWithEnter)
{
    EXPECT_EQ(victory_screen(), TickResult::go_on);
    // Enter is still held down after the screen returns, which shows that the replaced wait
    // pressed it.
    EXPECT_TRUE(key[KEY_ENTER]);
    cannon_splash();
    // One answer for each of the two screens.
    EXPECT_EQ(boxes_answered(), 2);
}

// break_it changes one value of a new world, and reported is the start of the message expected for
// it.
struct LimitCase {
    const char* name;
    std::function<void()> break_it;
    const char* reported;
};

TEST_F(Headless, EveryBrokenLimitIsReported)
{
    EXPECT_TRUE(broken_invariants().empty()) << "a new world is within every limit";
    // Each row goes one step past a limit. The player's x is unsigned, so a move below 0 wraps to
    // a huge number and shows up as too far right. The dump rows rely on a new world having only
    // the right dump open.
    const LimitCase table[] = {
        {"bucket over capacity", [] { bucket->content = bucket->capacity + 1; }, "bucket content"},
        {"bucket below 0", [] { bucket->content = -1; }, "bucket content"},
        {"tank below 0", [] { troll_rerador->level = -1; }, "tank level"},
        {"player right of 589", [] { perso->x = PERSO_MAX_X + 1; }, "perso x"},
        {"player x wrapped below 0", [] { perso->x = 0xFFFFFFFFu; }, "perso x"},
        {"player below 350", [] { perso->y = PERSO_START_Y + 1; }, "perso y"},
        {"no dump open", [] { dump->active = 0; }, "active dumps"},
        {"both dumps open", [] { dump2->active = 1; }, "active dumps"},
        {"open dump timer below 0", [] { dump->timer = -1; }, "open dump timer"},
        {"cooldown below 0", [] { cannon->cooldown = -1; }, "cannon cooldown"},
        {"cooldown over 300", [] { cannon->cooldown = 301; }, "cannon cooldown"},
        {"angle below 0", [] { cannon->angle = -1; }, "cannon angle"},
        {"angle over 180", [] { cannon->angle = CANNON_ANGLE_MAX + 1; }, "cannon angle"},
        {"stomach below 0", [] { perso->stomach_room = -1; }, "stomach room"},
        {"stomach over 50", [] { perso->stomach_room = 51; }, "stomach room"},
        {"air below 0", [] { perso->air = -1; }, "air"},
        {"air over 300", [] { perso->air = 301; }, "air"},
    };
    for (const LimitCase& c : table) {
        // A new world for each row, so that one row's damage does not show up in the next.
        end_world();
        ASSERT_EQ(new_world(), 0);
        c.break_it();
        const std::vector<std::string> broken = broken_invariants();
        // Exactly one message: a break must trip its own limit and no other.
        ASSERT_EQ(broken.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // message's beginning.
        EXPECT_EQ(broken[0].rfind(c.reported, 0), 0u) << c.name << ": " << broken[0];
    }
    // The last row left its world broken, so the edges are tried in a new one, all at the same
    // time.
    end_world();
    ASSERT_EQ(new_world(), 0);
    perso->x = PERSO_MAX_X;
    perso->y = 0;
    bucket->content = bucket->capacity;
    cannon->cooldown = 0;
    cannon->angle = CANNON_ANGLE_MAX;
    perso->air = 0;
    EXPECT_TRUE(broken_invariants().empty()) << "the edges of every range are allowed";
}

}  // namespace
