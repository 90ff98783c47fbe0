// One logic tick's result: the world step's end wins over the keyboard, which
// is then not read; otherwise Escape held leaves.
#include <allegro.h>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "seam_guard.h"
#include "shell/seams.h"
#include "shell/shell.h"
#include "view/display.h"
#include "world/tuning.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

struct TickCase {
    const char* name;
    std::function<void()> arrange;
    std::initializer_list<int> held;
    TickResult result;
};

}  // namespace

using TickResults = World;

TEST_F(TickResults, WorldEndsBeforeTheKeyboardIsRead)
{
    // The victory screen is answered at once by the keys already held.
    const SeamGuard<void(std::initializer_list<int>)> no_wait(wait_for_keys,
                                                              [](std::initializer_list<int>) {});
    const TickCase cases[] = {
        {"quiet tick", [] {}, {}, TickResult::go_on},
        {"Escape held", [] {}, {KEY_ESC}, TickResult::leave},
        {"energy gone, Escape held", [] { perso->energy = 0; }, {KEY_ESC}, TickResult::defeat},
        {"field flooded, Escape held",
         [] { flooding_rerador->level = FLOOD_DEFEAT_LEVEL; },
         {KEY_ESC},
         TickResult::defeat},
        {"victory screen left with Escape",
         [] { score = VICTORY_SCORE + 1; },
         {KEY_ESC},
         TickResult::victory_leave},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        for (int k : c.held) {
            key[k] = 1;
        }
        EXPECT_EQ(main_loop(), c.result);
    }
}
