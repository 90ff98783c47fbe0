// The one thing the probe needs from Xlib, kept out of the Allegro unit:
// the two headers do not mix.
#pragma once

// Sends WM_PROTOCOLS/WM_DELETE_WINDOW to the window, as a window manager does
// when its close button is pressed. Returns the exit status for the probe.
int send_close_request(const char* window_id);
