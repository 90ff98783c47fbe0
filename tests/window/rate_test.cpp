// The real clocks and loop for more than ten seconds: the game keeps its 50
// logic ticks, and frames, a second. Under the X11 driver the retrace wait is
// emulated and would alone give about 37 frames a second, so the figure holds
// only because the 50 Hz clock drives the loop.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "seam_guard.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "world/tuning.h"
#include "world_fixture.h"

using namespace rerador;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto RUN_TIME = std::chrono::milliseconds(10500);
// How long the player waits, past the run time, for the loop to have no
// backlog: a machine busy at that moment does not count against the loop, a
// loop that lags for good still shows.
constexpr auto CATCH_UP_TIME = std::chrono::milliseconds(2000);
constexpr double MIN_TICKS_PER_SECOND = 49.5;

int yields_seen = 0;

}  // namespace

using LoopRate = World;

TEST_F(LoopRate, FiftyTicksPerSecond)
{
    game_spd_counter = 1;
    fps_counter = 0;
    last_fps = 1;
    nb_fps_cycles = 0;
    cyclecount = 0;
    yields_seen = 0;
    const SeamGuard<void()> counting_yield(yield_processor, [] {
        ++yields_seen;
        rest(0);
    });
    // The player leaves with Escape once the time is up and the loop is in step.
    std::thread player([] {
        std::this_thread::sleep_for(RUN_TIME);
        const auto give_up = Clock::now() + CATCH_UP_TIME;
        while (game_spd_counter > 1 && Clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        key[KEY_ESC] = 1;
    });

    const auto start = Clock::now();
    start_clocks();
    const TickResult result = play();
    const auto end = Clock::now();
    stop_clocks();
    player.join();

    const double seconds = std::chrono::duration<double>(end - start).count();
    const double rate = cyclecount / seconds;
    std::printf(
        "%d ticks in %.3f s: %.2f ticks per second; %d still due at the end; %d yields; last "
        "whole second %d frames; %d seconds counted\n",
        cyclecount, seconds, rate, game_spd_counter.load(), yields_seen, last_fps.load(),
        nb_fps_cycles.load());
    RecordProperty("ticks_per_second", std::to_string(rate));

    EXPECT_EQ(result, TickResult::leave);
    EXPECT_GE(rate, MIN_TICKS_PER_SECOND);
    EXPECT_NEAR(last_fps, TICKS_PER_SECOND, 1);
    EXPECT_NEAR(nb_fps_cycles, seconds, 1);
}
