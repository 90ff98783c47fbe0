#include "window_identity.h"

#include <allegro.h>
// xalleg.h comes after allegro.h, which it needs.
#include <X11/Xatom.h>
#include <xalleg.h>

#include <vector>

#include "art/icon.h"

namespace rerador {

namespace {

constexpr int WINDOW_ICON_SIZE = 64;  // px; a desktop scales it to what it shows

// _NET_WM_ICON: width, height, then one ARGB pixel per long, row by row.
std::vector<unsigned long> net_wm_icon(const pictures::Image& icon)
{
    std::vector<unsigned long> data{static_cast<unsigned long>(icon.w),
                                    static_cast<unsigned long>(icon.h)};
    const std::size_t channels = static_cast<std::size_t>(icon.channels);
    for (std::size_t i = 0; i + channels <= icon.bytes.size(); i += channels) {
        const unsigned long alpha = channels == 4 ? icon.bytes[i + 3] : 0xFFu;
        data.push_back(alpha << 24 | static_cast<unsigned long>(icon.bytes[i]) << 16 |
                       static_cast<unsigned long>(icon.bytes[i + 1]) << 8 | icon.bytes[i + 2]);
    }
    return data;
}

}  // namespace

void identify_window()
{
    if (_xwin.display == nullptr || _xwin.wm_window == None) {
        return;
    }
    // The library keeps the names for the windows it makes later, but names
    // only its inner window at once; a desktop reads the class of the outer
    // one, and only when the window is first shown.
    xwin_set_window_name(WINDOW_CLASS_NAME, WINDOW_CLASS);
    const std::vector<unsigned long> icon = net_wm_icon(pictures::drawn_icon(WINDOW_ICON_SIZE));
    XLOCK();
    XClassHint hint{const_cast<char*>(WINDOW_CLASS_NAME), const_cast<char*>(WINDOW_CLASS)};
    XSetClassHint(_xwin.display, _xwin.wm_window, &hint);
    const Atom property = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    XChangeProperty(_xwin.display, _xwin.wm_window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
    XFlush(_xwin.display);
    XUNLOCK();
}

}  // namespace rerador
