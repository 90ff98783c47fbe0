// The catch-up loop with the clocks stopped: each case sets how many ticks
// are due, and the yield seam shows where the loop gives the processor back.
#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "seam_guard.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

constexpr int SENTINEL_COLOUR = 123;
constexpr int SENTINEL_X = 700;
constexpr int SENTINEL_Y = 580;

struct AtYield {
    std::int32_t cyclecount;
    std::int32_t due;     // game_spd_counter
    std::int32_t frames;  // fps_counter
};

std::vector<AtYield> yields;

// Notes the counters, marks the back buffer (a later frame would clear the
// mark), then makes one more tick due, with Escape held, to end the game.
void note_and_leave()
{
    yields.push_back({cyclecount, game_spd_counter, fps_counter});
    putpixel(vscreen, SENTINEL_X, SENTINEL_Y, SENTINEL_COLOUR);
    key[KEY_ESC] = 1;
    game_spd_counter = 1;
}

class Loop : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        yields.clear();
        close_requested = false;
        fps_counter = 0;
    }
    void TearDown() override
    {
        game_spd_counter = 1;
        World::TearDown();
    }

    void (*const game_yield_)() = yield_processor;
    const SeamGuard<void()> noting_yield_{yield_processor, note_and_leave};
};

}  // namespace

// Every due tick runs with its frame before the first yield; the tick that
// ends the game draws nothing and leaves cyclecount and the counter alone.
TEST_F(Loop, DueTicksRunBackToBackAndTheEndingTickDrawsNoFrame)
{
    for (std::int32_t due : {0, 1, 25}) {
        SCOPED_TRACE(testing::Message() << due << " ticks due");
        yields.clear();
        release_all_keys();
        cyclecount = 0;
        fps_counter = 0;
        game_spd_counter = due;

        EXPECT_EQ(play(), TickResult::leave);

        ASSERT_EQ(yields.size(), 1u);
        EXPECT_EQ(yields[0].cyclecount, due);
        EXPECT_EQ(yields[0].due, 0);
        EXPECT_EQ(yields[0].frames, due);
        EXPECT_EQ(cyclecount, due);
        EXPECT_EQ(game_spd_counter, 1);
        EXPECT_EQ(fps_counter, due);
        EXPECT_EQ(getpixel(vscreen, SENTINEL_X, SENTINEL_Y), SENTINEL_COLOUR);
    }
}

// With the clocks running, ten ticks falling due at once (as after a stall of
// the main thread) are worked off within a few frames instead of staying
// behind for the rest of the game.
TEST_F(Loop, ABacklogDrainsWithTheClocksRunning)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto STEADY_TIME = std::chrono::milliseconds(500);
    constexpr auto DRAIN_LIMIT = std::chrono::milliseconds(2000);
    constexpr std::int32_t STALLED_TICKS = 10;
    // Ten pairs of tick and frame, run back to back, take well under this.
    constexpr auto PROMPT_DRAIN = std::chrono::milliseconds(150);

    yield_processor = game_yield_;  // this test runs with the game's own yield
    game_spd_counter = 1;
    std::atomic<std::int64_t> drain_ms{-1};
    std::thread stall([&] {
        std::this_thread::sleep_for(STEADY_TIME);
        game_spd_counter += STALLED_TICKS;
        const auto stalled_at = Clock::now();
        while (game_spd_counter > 1 && Clock::now() - stalled_at < DRAIN_LIMIT) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (game_spd_counter <= 1) {
            drain_ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stalled_at)
                    .count();
        }
        key[KEY_ESC] = 1;
    });
    start_clocks();
    EXPECT_EQ(play(), TickResult::leave);
    stop_clocks();
    stall.join();

    ASSERT_GE(drain_ms, 0) << "the backlog never drained: " << game_spd_counter << " still due";
    EXPECT_LT(drain_ms, PROMPT_DRAIN.count());
}
