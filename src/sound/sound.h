// The game's sound: the library's sound driver, the sounds loaded from the
// data folder, and what plays when. Sound follows the world; it never
// changes it. Until start() has run every call here does nothing, so the
// tests and tools that play without sound are untouched.
#pragma once

#include "world/tick_result.h"

namespace rerador::sound {

// Which driver start() asks the library for.
enum class Driver {
    autodetect,  // a real device when there is one, else the library's silent driver
    silent,      // the silent driver: everything runs, nothing is heard
};

// After the graphics mode: installs the driver and loads every sound from the
// working directory. Never fails the game: without a device, or without a
// sound file, one line on standard error says so and play goes on.
// `muted` starts with all sound off.
void start(Driver driver, bool muted);
void stop();

// The choices are read from and written to the player's settings file unless
// this is cleared before start(): tools that must leave it alone.
void use_settings_file(bool use);

// After every logic tick, with its result: follows M and B, compares the
// world with the last look and plays what changed; a result that ends the
// game brings its jingle.
void after_tick(TickResult result);

// The clocks stop while a box screen is up and when a game ends; the music
// and the repeating sounds rest meanwhile. A box's own sound (the unlock,
// the victory) starts as it comes up.
void clocks_switched(bool running);

}  // namespace rerador::sound
