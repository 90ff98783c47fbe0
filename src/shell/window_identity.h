// The game's window as a desktop sees it: the class that ties it to the menu
// entry, and the troll's face as its icon.
#pragma once

namespace rerador {

// The window's class, as the desktop entry's StartupWMClass names it.
constexpr char WINDOW_CLASS_NAME[] = "rerador";
constexpr char WINDOW_CLASS[] = "Rerador";

// Names the window's class and gives it its icon. Call after the library
// has started and before the graphics mode shows the window; does nothing
// when the library has no X window.
void identify_window();

}  // namespace rerador
