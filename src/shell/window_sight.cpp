#include "window_sight.h"

#include <X11/Xlib.h>

namespace rerador {

namespace {

Display* own = nullptr;  // the game's own connection, opened for the watch
Window watched = None;
// What the server last told: the window fully covered, and whether it and
// every window it lies in are mapped.
bool covered = false;
bool viewable = true;
bool was_out = false;   // at the last look
bool went_out = false;  // and not yet taken, nor back in sight

bool is_viewable()
{
    XWindowAttributes a{};
    return XGetWindowAttributes(own, watched, &a) != 0 && a.map_state == IsViewable;
}

bool out_of_sight()
{
    return !viewable || covered;
}

}  // namespace

void watch_sight(const char* display_name, unsigned long window)
{
    if (own == nullptr) {
        own = XOpenDisplay(display_name);
        if (own == nullptr) {
            return;
        }
        // The managers' frames, whose unmapping hides the window inside them
        // without telling the window itself.
        XSelectInput(own, DefaultRootWindow(own), SubstructureNotifyMask);
    }
    watched = window;
    XSelectInput(own, watched, StructureNotifyMask | VisibilityChangeMask);
    XSync(own, False);
    covered = false;  // told again whenever the window is mapped
    viewable = is_viewable();
    was_out = out_of_sight();
    went_out = false;
}

void stop_watching_sight()
{
    if (own != nullptr) {
        XCloseDisplay(own);
        own = nullptr;
    }
    watched = None;
    covered = false;
    viewable = true;
    was_out = false;
    went_out = false;
}

void look_at_sight(bool count)
{
    if (own == nullptr) {
        return;
    }
    bool mapping_changed = false;
    while (XPending(own) > 0) {
        XEvent e;
        XNextEvent(own, &e);
        if (e.type == VisibilityNotify && e.xvisibility.window == watched) {
            covered = e.xvisibility.state == VisibilityFullyObscured;
        } else if (e.type == MapNotify || e.type == UnmapNotify || e.type == ReparentNotify) {
            mapping_changed = true;  // of the window or of a frame it may lie in
        }
    }
    if (mapping_changed) {
        viewable = is_viewable();
    }
    const bool out = out_of_sight();
    if (out && !was_out && count) {
        went_out = true;
    } else if (!out) {
        went_out = false;
    }
    was_out = out;
}

bool take_out_of_sight()
{
    const bool went = went_out;
    went_out = false;
    return went;
}

}  // namespace rerador
