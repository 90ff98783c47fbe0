// The window's close button: the flag its callback raises ends a running game
// within a tick or two, with no end screen, and game() reports success; the
// game is recorded among the best games all the same.
#include <allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "data_home.h"
#include "shell/record_game.h"
#include "shell/shell.h"
#include "world/game.h"
#include "world_fixture.h"

using namespace rerador;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto PLAY_BEFORE_CLOSE = std::chrono::milliseconds(1500);
// A tick and its frame take 20 ms; the end screen alone holds for five seconds.
constexpr auto PROMPT = std::chrono::milliseconds(500);

}  // namespace

TEST(CloseButton, EndsTheGameAtOnceWithoutEndScreen)
{
    PrivateDataHome data_home;
    release_all_keys();
    close_requested = false;
    std::atomic<Clock::time_point> closed_at{Clock::time_point::max()};
    std::thread window_manager([&] {
        std::this_thread::sleep_for(PLAY_BEFORE_CLOSE);
        closed_at = Clock::now();
        close_requested = true;
    });

    const int status = game();
    const auto returned_at = Clock::now();
    window_manager.join();
    const std::int32_t ticks = cyclecount;
    free_memory();
    close_requested = false;

    EXPECT_EQ(status, 0);
    EXPECT_FALSE(are_clocks_running());
    EXPECT_GT(ticks, 0);
    ASSERT_GE(returned_at, closed_at.load()) << "game() ended before the close request";
    EXPECT_LT(returned_at - closed_at.load(), PROMPT);
    const best::Game* recorded = data_home.find(current_game_id());
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->ending, Ending::closed);
}
