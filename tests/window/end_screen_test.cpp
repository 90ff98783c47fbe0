// The end of a game: game() records it among the best games, then shows the
// defeat screen after a defeat and the leave screen otherwise, and reports
// success either way.
#include <allegro.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data_home.h"
#include "seam_guard.h"
#include "shell/record_game.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

enum class Shown { nothing, leave_screen, defeat_screen };

Shown shown = Shown::nothing;
bool best_known_on_screen = false;

bool any_white(int x1, int x2, int y1, int y2)
{
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (getpixel(screen, x, y) == COLOUR_WHITE) {
                return true;
            }
        }
    }
    return false;
}

// Reads which end screen is up, in place of waiting for a key: both show
// "Game over" centred on row 200; only the defeat line, centred on row 300,
// reaches left of x = 200, where the leave line starts.
void note_end_screen(void (*)())
{
    best_known_on_screen = best_shown.known;
    if (!any_white(360, 440, 200, 207)) {
        shown = Shown::nothing;
    } else {
        shown = any_white(40, 190, 300, 307) ? Shown::defeat_screen : Shown::leave_screen;
    }
}

struct EndCase {
    const char* name;
    std::function<void()> after_a_few_ticks;  // run from another thread, as a player would
    Shown screen;
    Ending ending;
    bool victory;
};

}  // namespace

TEST(EndOfGame, ScreenChosenByTheTicksResult)
{
    const SeamGuard<void(void (*)())> noting(wait_for_typed_key, note_end_screen);
    const EndCase cases[] = {
        {"Escape held", [] { key[KEY_ESC] = 1; }, Shown::leave_screen, Ending::leave, false},
        {"energy gone", [] { perso->energy = 0; }, Shown::defeat_screen, Ending::defeat, false},
        {"Escape on the victory screen",
         [] {
             key[KEY_ESC] = 1;
             use_cannon = 1;  // unlocked long ago: no unlock screen first
             score = VICTORY_SCORE + 1;
         },
         Shown::leave_screen, Ending::victory_leave, true},
    };
    PrivateDataHome data_home;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        release_all_keys();
        close_requested = false;
        shown = Shown::nothing;
        cyclecount = 0;
        std::thread player([&] {
            while (cyclecount < 3) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            c.after_a_few_ticks();
        });
        const int status = game();
        player.join();
        free_memory();

        EXPECT_EQ(status, 0);
        EXPECT_EQ(static_cast<int>(shown), static_cast<int>(c.screen));
        EXPECT_TRUE(best_known_on_screen) << "recorded before the end screen";
        const best::Game* recorded = data_home.find(current_game_id());
        ASSERT_NE(recorded, nullptr);
        EXPECT_EQ(recorded->ending, c.ending);
        EXPECT_EQ(recorded->victory, c.victory);
    }
    release_all_keys();
}
