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

// Reads what the X server told since the last call, without waiting: true
// when the window was in sight then and is out of sight now, and REPORT is
// true (a graphics mode settling maps the window again: not the player's doing).
bool went_out_of_sight(bool report);

}  // namespace rerador
