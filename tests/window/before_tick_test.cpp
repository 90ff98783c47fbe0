// The loop's before-tick seam, through which a tool holds keys for the game:
// it runs before every tick, and what it holds counts in that same tick.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "seam_guard.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr std::int32_t LEAVE_AT_TICK = 2;
std::vector<std::int32_t> seen_ticks;

void hold_escape_at_tick_two()
{
    seen_ticks.push_back(cyclecount);
    key[KEY_ESC] = cyclecount == LEAVE_AT_TICK ? 1 : 0;
}

// Should the loop ever yield, the game ends there and the test fails.
void leave_on_yield()
{
    key[KEY_ESC] = 1;
    game_spd_counter = 1;
    ADD_FAILURE() << "the loop yielded at tick " << cyclecount;
}

}  // namespace

TEST_F(World, BeforeTickRunsBeforeEveryTickAndItsKeysCountAtOnce)
{
    const SeamGuard<void()> holding(before_tick, hold_escape_at_tick_two);
    const SeamGuard<void()> leaving(yield_processor, leave_on_yield);
    close_requested = false;
    seen_ticks.clear();
    cyclecount = 0;
    game_spd_counter = 5;

    EXPECT_EQ(play(), TickResult::leave);
    EXPECT_EQ(seen_ticks, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(cyclecount, LEAVE_AT_TICK) << "Escape held before tick 2 ends the game in tick 2";

    game_spd_counter = 1;
}
