// What both benchmark loops share: the window they open, the clock they run,
// how they yield, and how they sample the processor time they use.
#pragma once

#include <allegro.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Seconds of processor time used by the whole process, all threads.
inline double cpu_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Seconds of processor time the X server has used, when run.sh names its
// process in BENCH_XSERVER_PID; a negative number otherwise. Read around a
// loop's timed part only, as the loop's own time is, so that the window's
// making and closing, which the start-up figure covers, do not count.
inline double xserver_cpu_seconds()
{
    const char* pid = std::getenv("BENCH_XSERVER_PID");
    if (pid == nullptr) {
        return -1;
    }
    const std::string path = std::string("/proc/") + pid + "/stat";
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr) {
        return -1;
    }
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    // After the command's name in parentheses: state, then fields 4 to 13,
    // then user and system time in clock ticks (fields 14 and 15).
    const char* after_name = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (after_name == nullptr ||
        std::sscanf(after_name + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2) {
        return -1;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server's processor time per second of the loop, for run.sh.
inline void report_xserver(double xserver_cpu, double wall)
{
    if (xserver_cpu >= 0) {
        std::printf("xserver cpu_per_s=%.4f\n", xserver_cpu / wall);
    }
}

inline double wall_seconds()
{
    using clock = std::chrono::steady_clock;
    static const auto start = clock::now();
    return std::chrono::duration<double>(clock::now() - start).count();
}

inline long peak_rss_kib()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// How a loop gives the processor back between ticks: "rest0" or "rest1".
using Yield = void (*)();
inline Yield yield_named(const std::string& name)
{
    if (name == "rest1") {
        return [] { rest(1); };
    }
    return [] { rest(0); };
}

// Samples processor time once a second of wall time, for the per-second
// table, on a thread of its own that wakes twenty times a second: the same
// small cost in both loops, and a loop that never yields is sampled too.
class CpuSampler {
public:
    void start()
    {
        running_ = true;
        thread_ = std::thread([this] {
            double next = wall_seconds() + 1.0;
            double last_cpu = cpu_seconds();
            while (running_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (wall_seconds() >= next) {
                    const double cpu = cpu_seconds();
                    std::lock_guard<std::mutex> lock(mutex_);
                    per_second_.push_back(cpu - last_cpu);
                    last_cpu = cpu;
                    next += 1.0;
                }
            }
        });
    }
    void stop()
    {
        running_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::vector<double> per_second()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return per_second_;
    }

private:
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<double> per_second_;
};

// One result line: key=value pairs that the benchmark script reads.
inline void report(const char* what, double ticks_per_s, double cpu_per_s,
                   const std::vector<double>& cpu_each_second, long rss_kib)
{
    std::printf("%s ticks_per_s=%.3f cpu_per_s=%.4f peak_rss_kib=%ld cpu_each_second=", what,
                ticks_per_s, cpu_per_s, rss_kib);
    for (std::size_t i = 0; i < cpu_each_second.size(); ++i) {
        std::printf("%s%.4f", i ? "," : "", cpu_each_second[i]);
    }
    std::printf("\n");
}

inline bool start_library()
{
    if (allegro_init() != 0 || install_keyboard() != 0 || install_timer() != 0) {
        std::fprintf(stderr, "bench: cannot start the Allegro library (no X display?)\n");
        return false;
    }
    return true;
}

// The bare loop's window: 8-bit at the frame's size, converted by the library.
inline bool open_window(int w = 800, int h = 600)
{
    if (!start_library()) {
        return false;
    }
    set_color_depth(8);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) {
        std::fprintf(stderr, "bench: cannot open the window: %s\n", allegro_error);
        return false;
    }
    return true;
}

}  // namespace bench
