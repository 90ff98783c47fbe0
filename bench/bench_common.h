// What both benchmark loops share: the window they open, the clock they run,
// how they yield, and how they sample the processor time they use.
#pragma once

#include <allegro.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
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
