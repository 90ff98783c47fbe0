#include "display_window.h"

#include <allegro.h>
// xalleg.h comes after allegro.h, which it needs.
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <xalleg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "end_signals.h"
#include "input/input.h"
#include "shell.h"
#include "store/choices_file.h"
#include "view/clocks.h"
#include "view/display.h"
#include "view/window.h"
#include "window_sight.h"
#include "window_size.h"
#include "world/tuning.h"

namespace rerador {

namespace {

constexpr char WINDOW_TITLE[] = "Rerador";
constexpr char FALLBACK_NOTE[] = "set_gfx_mode() failed, using another driver.";
// A new graphics mode takes the focus away and back several times as the
// window manager handles the resized window: not the player looking away,
// nor a new press of a key held meanwhile.
constexpr auto MODE_CHANGE_SETTLE = std::chrono::milliseconds(500);

// The remembered choices, in this order.
enum Choice { FULLSCREEN, FOCUS_PAUSE, FILL_INTEGER, CHOICE_COUNT };

store::ChoicesFile& settings_file()
{
    static store::ChoicesFile file = [] {
        store::ChoicesFile f(
            "display.conf",
            "# Rerador display settings: F11 turns fullscreen on and off; focus_pause pauses the "
            "game when its window loses the focus or goes out of sight; fill integer keeps "
            "fullscreen at whole scales",
            "display settings", {"fullscreen", "focus_pause"});
        f.add_choice("fill", "sharp", "integer");
        return f;
    }();
    return file;
}

const std::vector<bool> DEFAULT_CHOICES{false, true, false};
std::vector<bool> choices = DEFAULT_CHOICES;
int asked_scale = 0;
std::optional<bool> asked_fullscreen;

bool window_open = false;  // opened here: F11 and the focus are acted on
bool fullscreen = false;
int windowed_scale_now = MIN_SCALE;
bool fullscreen_key_was_down = false;

// Where the window's picture lay on the desktop (the top-left corner of the
// library's outer window, in the root window's pixels) before fullscreen.
struct Place {
    int x = 0;
    int y = 0;
};
Place windowed_place;
// How long the window manager may take to put a window back where it was
// asked, after it was mapped again.
constexpr auto PLACE_SETTLE = std::chrono::milliseconds(1000);
constexpr auto PLACE_LOOK_EVERY = std::chrono::milliseconds(20);

std::atomic<bool> focus_lost{false};
std::atomic<std::int64_t> focus_ignored_until_ms{0};
std::int64_t fullscreen_key_ignored_until_ms = 0;  // after a toggle, while its new mode settles

// The retrace as the library counts it, told by its timer thread: a frame
// waits for it asleep, where the library's own wait (vsync) wakes every
// millisecond to look at the count.
std::mutex retrace_mutex;
std::condition_variable retrace_moved;
// Beyond this the wait gives up: a retrace that never comes must not stop the game.
constexpr auto RETRACE_WAIT_LIMIT = std::chrono::milliseconds(250);

void on_retrace()
{
    {
        std::lock_guard<std::mutex> hold(retrace_mutex);
    }
    retrace_moved.notify_all();
}

std::int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Called on the library's input thread: only flags.
void on_switch_out()
{
    if (now_ms() >= focus_ignored_until_ms) {
        focus_lost = true;
    }
}

void on_switch_in()
{
    focus_lost = false;
}

void on_close_button()
{
    close_requested = true;
}

// What every new graphics mode needs again.
void dress_window()
{
    set_window_title(WINDOW_TITLE);
    set_close_button_callback(on_close_button);
    // The only mode the X11 driver takes; it clears the callbacks, so they come after.
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    // The library has installed its own signal handlers by now (they abort
    // when they find its X lock held); the game's replace them for the three
    // signals that ask a program to end.
    catch_end_signals();
}

// A window that scales the frame takes the desktop's own pixels when it
// can: the game then puts each frame pixel's colour in once while it scales,
// instead of the library converting every window pixel, and the sharp
// scaler can mix colours. At 1x the library's conversion of an 8-bit window
// costs less than the game's lookup and copy (bench/run.sh). Bitmaps the
// game creates stay 8-bit either way.
bool set_gfx_mode_for(int w, int h, const FramePlacement& frame)
{
    // A deep mode sets the library's layout of 32-bit pixels to the
    // desktop's and leaves it so; an 8-bit window made after it converts its
    // colours by that layout and shows red and blue swapped. So an 8-bit
    // window is made with the layout the library starts with, as the first is.
    static const int start_layout[] = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32,
                                       _rgb_a_shift_32};
    if (frame.w != SCREEN_WIDTH || frame.h != SCREEN_HEIGHT) {
        set_color_depth(DEEP_WINDOW_DEPTH);
        const bool deep = set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) == 0;
        set_color_depth(COLOUR_DEPTH);
        if (deep) {
            return true;
        }
    }
    _rgb_r_shift_32 = start_layout[0];
    _rgb_g_shift_32 = start_layout[1];
    _rgb_b_shift_32 = start_layout[2];
    _rgb_a_shift_32 = start_layout[3];
    return set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) == 0;  // 8-bit
}

// A window of WxH that will show the frame at FRAME.
bool set_windowed_mode(int w, int h, const FramePlacement& frame)
{
    focus_ignored_until_ms = now_ms() + MODE_CHANGE_SETTLE.count();
    const bool ok = set_gfx_mode_for(w, h, frame);
    focus_ignored_until_ms = now_ms() + MODE_CHANGE_SETTLE.count();
    focus_lost = false;
    if (ok && window_open) {
        watch_sight(DisplayString(_xwin.display), _xwin.wm_window);
    }
    return ok;
}

std::vector<Monitor> monitors()
{
    std::vector<Monitor> list;
    int count = 0;
    XLOCK();
    if (XineramaIsActive(_xwin.display)) {
        XineramaScreenInfo* screens = XineramaQueryScreens(_xwin.display, &count);
        for (int i = 0; i < count && screens != nullptr; ++i) {
            list.push_back(
                {screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
        }
        if (screens != nullptr) {
            XFree(screens);
        }
    }
    XUNLOCK();
    return list;
}

Monitor whole_desktop_at(int x, int y)
{
    int w = 0, h = 0;
    get_desktop_resolution(&w, &h);
    return monitor_at(monitors(), x, y, w, h);
}

// The monitor under the pointer: where a desktop opens a new window.
Monitor monitor_for_new_window()
{
    int x = 0, y = 0;
    XLOCK();
    Window root_back, child;
    int wx, wy;
    unsigned int buttons;
    XQueryPointer(_xwin.display, DefaultRootWindow(_xwin.display), &root_back, &child, &x, &y, &wx,
                  &wy, &buttons);
    XUNLOCK();
    return whole_desktop_at(x, y);
}

// The monitor under the window's centre.
Monitor monitor_of_window()
{
    int x = 0, y = 0;
    XLOCK();
    XWindowAttributes a{};
    Window child;
    XGetWindowAttributes(_xwin.display, _xwin.wm_window, &a);
    XTranslateCoordinates(_xwin.display, _xwin.wm_window, DefaultRootWindow(_xwin.display),
                          a.width / 2, a.height / 2, &x, &y, &child);
    XUNLOCK();
    return whole_desktop_at(x, y);
}

// Asks the window manager to put the window in or out of fullscreen.
void ask_window_manager(bool on)
{
    XLOCK();
    Display* d = _xwin.display;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = _xwin.wm_window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    e.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    e.xclient.data.l[3] = 1;  // asked by a normal application
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XFlush(d);
    XUNLOCK();
}

// The pointer is hidden over the game in fullscreen.
void show_pointer(bool shown)
{
    XLOCK();
    if (shown) {
        XUndefineCursor(_xwin.display, _xwin.window);
    } else {
        static const char no_bits[1] = {0};
        const Pixmap blank = XCreateBitmapFromData(_xwin.display, _xwin.window, no_bits, 1, 1);
        XColor black{};
        const Cursor none = XCreatePixmapCursor(_xwin.display, blank, blank, &black, &black, 0, 0);
        XDefineCursor(_xwin.display, _xwin.window, none);
        XFreeCursor(_xwin.display, none);
        XFreePixmap(_xwin.display, blank);
    }
    XFlush(_xwin.display);
    XUNLOCK();
}

// The window at the scale, the frame filling it.
bool open_windowed(int scale)
{
    const FramePlacement frame = at_scale(scale);
    if (!set_windowed_mode(frame.w, frame.h, frame)) {
        return false;
    }
    dress_window();
    set_frame_placement(frame);
    return true;
}

Place place_of_window()
{
    Place p;
    XLOCK();
    Window child;
    XTranslateCoordinates(_xwin.display, _xwin.wm_window, DefaultRootWindow(_xwin.display), 0, 0,
                          &p.x, &p.y, &child);
    XUNLOCK();
    return p;
}

void ask_to_move(const Place& p)
{
    XLOCK();
    XMoveWindow(_xwin.display, _xwin.wm_window, p.x, p.y);
    XFlush(_xwin.display);
    XUNLOCK();
}

// The window back at PLACE. A new graphics mode maps the window again, and
// the manager places it as it places a new window; each manager also reads
// a position asked of it in its own way (where the window goes, or where
// its frame goes, borders and title bar included). So the window is asked
// to go there, and asked again by the difference while it lies elsewhere,
// until it stays there or the manager had time enough.
void put_window_back(const Place& place)
{
    const auto until = std::chrono::steady_clock::now() + PLACE_SETTLE;
    Place asked = place;
    ask_to_move(asked);
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(PLACE_LOOK_EVERY);
        const Place now = place_of_window();
        if (now.x == place.x && now.y == place.y) {
            return;
        }
        asked = {asked.x + place.x - now.x, asked.y + place.y - now.y};
        ask_to_move(asked);
    }
}

bool enter_fullscreen()
{
    const Monitor monitor = monitor_of_window();
    // The manager first, then a picture of the monitor's size: a window that
    // is already fullscreen keeps that state when the library resizes it.
    const FramePlacement frame =
        fullscreen_placement(monitor, choices[FILL_INTEGER] ? Fill::integer : Fill::sharp);
    ask_window_manager(true);
    if (!set_windowed_mode(monitor.w, monitor.h, frame)) {
        ask_window_manager(false);
        return false;
    }
    dress_window();
    set_frame_placement(frame);
    show_pointer(false);
    return true;
}

// Back at the scale and the place it left; false when the window could not
// be made again.
bool leave_fullscreen()
{
    ask_window_manager(false);
    show_pointer(true);
    if (!open_windowed(windowed_scale_now)) {
        return false;
    }
    put_window_back(windowed_place);
    return true;
}

// The window is changed while the clocks stand: no ticks pile up meanwhile.
template <typename Change>
bool with_clocks_stopped(Change change)
{
    const bool running = are_clocks_running();
    if (running) {
        stop_clocks();
    }
    const bool ok = change();
    if (running) {
        start_clocks();
    }
    return ok;
}

// The window's scale: the one asked for when it fits the monitor the window
// opens on, else the largest that does, with a line saying so; the largest
// that fits when none was asked for.
int chosen_scale()
{
    if (asked_scale == MIN_SCALE) {
        return MIN_SCALE;
    }
    const Monitor monitor = monitor_for_new_window();
    if (asked_scale == 0) {
        return windowed_scale(monitor);
    }
    const int scale = fitting_scale(asked_scale, monitor);
    if (scale != asked_scale) {
        std::fprintf(stderr,
                     "rerador: --scale %d does not fit the %dx%d monitor; the window is at scale "
                     "%d\n",
                     asked_scale, monitor.w, monitor.h, scale);
    }
    return scale;
}

}  // namespace

void ask_display(int scale, std::optional<bool> wanted)
{
    asked_scale = scale;
    asked_fullscreen = wanted;
}

bool open_game_window()
{
    choices = DEFAULT_CHOICES;
    settings_file().load(choices);
    windowed_scale_now = chosen_scale();
    if (!open_windowed(windowed_scale_now)) {
        // The fallbacks of the game's start-up: the library's own choices, at the
        // frame's size.
        std::fwrite(FALLBACK_NOTE, 1, sizeof FALLBACK_NOTE - 1, stderr);
        windowed_scale_now = MIN_SCALE;
        if (set_gfx_mode(GFX_AUTODETECT, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0 &&
            set_gfx_mode(GFX_SAFE, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0) != 0) {
            return false;
        }
        dress_window();
        set_frame_placement(at_scale(MIN_SCALE));
        return true;  // not a window of ours to make fullscreen
    }
    window_open = _xwin.display != nullptr && _xwin.wm_window != None;
    if (window_open) {
        watch_sight(DisplayString(_xwin.display), _xwin.wm_window);
    }
    retrace_proc = on_retrace;
    fullscreen = false;
    fullscreen_key_was_down = false;
    focus_lost = false;
    if (window_open && asked_fullscreen.value_or(choices[FULLSCREEN])) {
        windowed_place = place_of_window();
        fullscreen = enter_fullscreen();
        if (!fullscreen && !open_windowed(windowed_scale_now)) {
            return false;
        }
    }
    return true;
}

void forget_game_window()
{
    stop_watching_sight();
    retrace_proc = nullptr;
    window_open = false;
    fullscreen = false;
}

void wait_for_retrace()
{
    if (!window_open) {
        vsync();  // another driver's retrace, or none
        return;
    }
    const int seen = retrace_count;
    std::unique_lock<std::mutex> hold(retrace_mutex);
    retrace_moved.wait_for(hold, RETRACE_WAIT_LIMIT, [seen] { return retrace_count != seen; });
}

void send_to_window()
{
    // Only sent, not waited for: a round trip each frame, as the library's
    // vsync() makes, costs a sleep and a wake-up and shows nothing sooner.
    if (window_open) {
        XLOCK();
        XFlush(_xwin.display);
        XUNLOCK();
    }
}

bool is_fullscreen_key(int scancode)
{
    const std::vector<KeyCode>& keys = bindings[static_cast<int>(Action::fullscreen)];
    return std::find(keys.begin(), keys.end(), scancode) != keys.end();
}

bool fullscreen_key_pressed()
{
    // After a toggle the focus comes and goes while the new mode settles,
    // and the library clears and restores key[] with it: the key still held
    // then is not a new press.
    const bool down = is_action_held(Action::fullscreen);
    const bool pressed =
        down && !fullscreen_key_was_down && now_ms() >= fullscreen_key_ignored_until_ms;
    fullscreen_key_was_down = down;
    return pressed;
}

bool is_fullscreen()
{
    return fullscreen;
}

void toggle_fullscreen()
{
    if (!window_open) {
        return;
    }
    const bool ok = with_clocks_stopped([] {
        if (fullscreen) {
            fullscreen = false;
            return leave_fullscreen();
        }
        windowed_place = place_of_window();
        fullscreen = enter_fullscreen();
        if (fullscreen) {
            return true;
        }
        if (!open_windowed(windowed_scale_now)) {
            return false;
        }
        put_window_back(windowed_place);
        return true;
    });
    if (!ok) {
        // No window to show the game in: it ends as if closed.
        std::fprintf(stderr, "rerador: the window could not be made again: %s\n", allegro_error);
        close_requested = true;
        window_open = false;
        return;
    }
    present_visible_frame();
    fullscreen_key_ignored_until_ms = now_ms() + MODE_CHANGE_SETTLE.count();
    choices[FULLSCREEN] = fullscreen;
    settings_file().save(choices);
}

bool take_focus_lost()
{
    if (!window_open) {
        return false;
    }
    look_at_sight(now_ms() >= focus_ignored_until_ms);
    // Both taken, so that neither is left over for a later tick.
    const bool out = take_out_of_sight();
    const bool lost = focus_lost.exchange(false);
    return choices[FOCUS_PAUSE] && (lost || out);
}

void tend_window()
{
    if (!window_open) {
        return;
    }
    look_at_sight(now_ms() >= focus_ignored_until_ms);
    if (fullscreen_key_pressed()) {
        toggle_fullscreen();
    }
}

}  // namespace rerador
