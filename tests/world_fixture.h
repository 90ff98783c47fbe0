// A fresh world for each test: the records allocated and filled from the
// game's own pictures (the tests run in the data folder), the keyboard
// released, and everything freed afterwards.
#pragma once

#include <allegro.h>
#include <gtest/gtest.h>

#include "input/input.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"

// key[] is volatile: the keyboard driver writes it from its own thread.
inline void release_all_keys()
{
    for (int k = 0; k < KEY_MAX; ++k) {
        key[k] = 0;
    }
}

// The keyboard commands on the keys held now, as a tick reads them at its start.
inline rerador::TickResult keyboard_commands_now()
{
    rerador::tick_input = rerador::read_keyboard();
    return rerador::get_keypress();
}

class World : public testing::Test {
protected:
    void SetUp() override
    {
        release_all_keys();
        rerador::allocate_memory();
        ASSERT_EQ(rerador::fill_data(), 0) << "the tests run in the data folder with the pictures";
        if (rerador::vscreen == nullptr) {
            rerador::vscreen = create_bitmap(rerador::SCREEN_WIDTH, rerador::SCREEN_HEIGHT);
            owns_vscreen_ = true;
        }
    }

    void TearDown() override
    {
        rerador::free_memory();
        if (owns_vscreen_) {
            destroy_bitmap(rerador::vscreen);
            rerador::vscreen = nullptr;
        }
        release_all_keys();
    }

private:
    bool owns_vscreen_ = false;
};
