/*
 * Builds one ClientMessage by hand, sends it to the window and turns the outcome into an exit
 * status: 2 for a malformed id or no display, 1 when the send fails, 0 otherwise.
 */
#include "probe_x11.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int send_close_request(const char* window_id)
{
    char* end = nullptr;
    // Base 0 takes hexadecimal and decimal alike: 0x10 and 16 name the same window.
    const unsigned long window = std::strtoul(window_id, &end, 0);
    if (end == window_id || *end != '\0') {
        std::fprintf(stderr, "probe: not a window id: %s\n", window_id);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "probe: cannot open the display\n");
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent != 0 ? 0 : 1;
}
