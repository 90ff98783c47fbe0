// Whether the game's window can be seen: out of sight when it is unmapped
// (minimised, its workspace left, withdrawn) or wholly covered by other
// windows. The library reads its own connection's events and shows no one
// else those it does not use, so the game watches through a connection of
// its own.
#pragma once

namespace rerador {

// Watches WINDOW (the library's outer window) on the X display DISPLAY_NAME,
// taking its present state as known; again after each new graphics mode. No
// watch, and never out of sight, when the display cannot be opened.
void watch_sight(const char* display_name, unsigned long window);
void stop_watching_sight();

// Reads what the X server told since the last look, without waiting (each
// tick and between the box screens' polls, so that nothing piles up): the
// window going out of sight is noted when COUNT is true (a graphics mode
// settling unmaps and maps the window: not the player's doing), and forgotten
// when it comes back.
void look_at_sight(bool count);
// True once after the window went out of sight, unless it came back since.
bool take_out_of_sight();

}  // namespace rerador
