// The game's window on the desktop: its scale, fullscreen through the window
// manager (F11), the display settings file, and the focus it may lose and
// the sight it may go out of.
#pragma once

#include <optional>

namespace rerador {

// What the command line asks of the window: SCALE in [1, 4] (the largest
// that fits the monitor when it does not, with a line saying so), or 0 for
// the largest that fits; FULLSCREEN set by --fullscreen or --window for this
// run, else the remembered choice.
void ask_display(int scale, std::optional<bool> fullscreen);

// Reads the display settings and opens the window: at the scale asked or
// chosen, then fullscreen when asked or remembered. Falls back to the
// library's own 800x600 modes as the game always did; false when none works.
bool open_game_window();
// The window is going: its settings are no longer acted on.
void forget_game_window();

// True once for each press of the fullscreen key (F11).
bool fullscreen_key_pressed();
// Into fullscreen on the window's monitor (the frame as large as it fits, or
// at a whole scale with "fill integer") or back to the window it left, at
// its scale and its place on the desktop, the frame shown again at once; the
// choice is remembered.
void toggle_fullscreen();
bool is_fullscreen();

// True once after the window lost the focus or went out of sight during
// play, when the player wants a pause then (focus_pause); the tick's input
// then carries focus_lost.
bool take_focus_lost();

}  // namespace rerador
