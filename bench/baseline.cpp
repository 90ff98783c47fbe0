// The cheapest loop that shows what the game shows: the same 8-bit 800x600
// window, a 50 Hz clock, and each tick a cleared back buffer presented after
// the retrace. Usage: rerador-baseline SECONDS [rest0|rest1]
#include <allegro.h>

#include <atomic>
#include <cstdlib>

#include "bench_common.h"

namespace {

std::atomic<int> ticks_due{1};

void tick_clock()
{
    ++ticks_due;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    const bench::Yield yield = bench::yield_named(argc > 2 ? argv[2] : "rest0");
    if (!bench::open_window()) {
        return 1;
    }
    BITMAP* back = create_bitmap(800, 600);
    install_int_ex(tick_clock, BPS_TO_TIMER(50));

    bench::CpuSampler sampler;
    const double cpu0 = bench::cpu_seconds();
    const double xserver0 = bench::xserver_cpu_seconds();
    const double t0 = bench::wall_seconds();
    sampler.start();
    long ticks = 0;
    long yields = 0;
    bool done = false;
    while (!done) {
        // As in the game, every due tick runs before the loop yields; the
        // time is up only between two ticks.
        while (ticks_due > 0 && !done) {
            clear_bitmap(back);
            // Presented as the game presents: a loop that is behind copies
            // without waiting for the (emulated) retrace.
            if (ticks_due <= 1) {
                vsync();
            }
            blit(back, screen, 0, 0, 0, 0, 800, 600);
            ++ticks;
            --ticks_due;
            done = bench::wall_seconds() - t0 >= seconds;
        }
        if (!done) {
            ++yields;
            yield();
        }
    }
    const double wall = bench::wall_seconds() - t0;
    const double cpu = bench::cpu_seconds() - cpu0;
    const double xserver = bench::xserver_cpu_seconds() - xserver0;
    sampler.stop();
    remove_int(tick_clock);
    bench::report("baseline", ticks / wall, cpu / wall, sampler.per_second(),
                  bench::peak_rss_kib());
    bench::report_xserver(xserver0 >= 0 ? xserver : -1, wall);
    std::printf("baseline yields_per_s=%.1f\n", yields / wall);
    destroy_bitmap(back);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_exit();
    return 0;
}
END_OF_MAIN()
