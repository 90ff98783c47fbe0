// What the shell gives the loop and the view in a window, as a web page has
// it: the page draws a frame when the browser asks for one, so there is no
// retrace to wait for and nothing to send; there is no window to tend, no
// fullscreen key, and the focus the page loses is not the game's (a replay's
// own focus losses are in its record).
#include "shell/display_window.h"
#include "view/window.h"

namespace rerador {

void wait_for_retrace() {}

void send_to_window() {}

void tend_window() {}

bool is_fullscreen_key(int)
{
    return false;
}

bool take_focus_lost()
{
    return false;
}

}  // namespace rerador
