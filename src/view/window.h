// What the view needs of the window, which the shell owns: a frame waits for
// the retrace and is sent on its way once copied, and every wait of the box
// and end screens lets the window be tended (the fullscreen key).
#pragma once

namespace rerador {

// Waits for the vertical retrace, before a frame is copied to the window.
void wait_for_retrace();
// Sends what was just copied to the window on its way at once: the library
// would send it at its next input poll, up to 10 ms later.
void send_to_window();

// Called by every wait of the box and end screens between its polls: the
// shell looks at the window there (the fullscreen key).
void tend_window();
// Whether SCANCODE is one of the fullscreen action's keys: the end screens
// do not end on them.
bool is_fullscreen_key(int scancode);

}  // namespace rerador
