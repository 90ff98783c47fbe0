// Start-up time of the real game: from exec to the first frame on screen.
// Starts the binary in the data folder, watches the root window for the
// flood's colour where the first frame draws it, and stops the game.
// Usage: rerador-startup-probe GAME DATA_DIR  (in an X server)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// A pixel of the flood's body in every early frame, and the colour the
// default palette shows for it.
constexpr int PROBE_X = 300;
constexpr int PROBE_Y = 100;
constexpr unsigned long FLOOD_RGB = (65ul << 16) | (48ul << 8) | 32ul;
constexpr double GIVE_UP_SECONDS = 10.0;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rerador-startup-probe GAME DATA_DIR\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup-probe: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);

    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(argv[2]) != 0) {
            _exit(127);
        }
        freopen("/dev/null", "w", stdout);
        execl(argv[1], "rerador", static_cast<char*>(nullptr));
        _exit(127);
    }
    double shown_ms = -1;
    while (std::chrono::duration<double>(clock::now() - start).count() < GIVE_UP_SECONDS) {
        XImage* image = XGetImage(display, root, PROBE_X, PROBE_Y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long rgb = image ? (XGetPixel(image, 0, 0) & 0xFFFFFF) : 0;
        if (image) {
            XDestroyImage(image);
        }
        if (rgb == FLOOD_RGB) {
            shown_ms = std::chrono::duration<double, std::milli>(clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    XCloseDisplay(display);
    if (shown_ms < 0) {
        std::fprintf(stderr, "startup-probe: no frame within %.0f s\n", GIVE_UP_SECONDS);
        return 1;
    }
    std::printf("startup first_frame_ms=%.1f peak_rss_kib=%ld\n", shown_ms, usage.ru_maxrss);
    return 0;
}
