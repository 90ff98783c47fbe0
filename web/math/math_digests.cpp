// The results of sin, cos and exp over the domains the rules and the drawing
// use, as digests, one line each. Built twice: natively, on glibc, and for
// the web module, on its math (native_math.cpp); the web player is exact only
// while the two print the same text.
//
//   math-digests                 the digests
//   math-digests --sines FILE    (native) the native sines and cosines of the
//                                rules' arguments, which the web module's
//                                build tabulates
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rule_arguments.h"

using namespace rerador;
using namespace rerador::web;

namespace {

// Capacities of the bucket checked for the speed: beyond any game's (a game
// of the bot to the victory ends below 1000).
constexpr std::int32_t CAPACITY_CHECKED = 10000;
constexpr std::int32_t CAPACITY_STEP = 5;  // every capacity a game reaches is 300 + 5 n
constexpr std::int32_t CAPACITIES_PER_LINE = 500;
constexpr std::int32_t TICKS_PER_LINE = 18000;  // six minutes
// Pseudo-random exponents in [-EXP_SPREAD, EXP_SPREAD], beyond the rules'.
constexpr int EXP_SPREAD = 500;
constexpr int RANDOM_EXPONENTS = 1 << 20;
constexpr int RANDOM_PER_LINE = 1 << 18;

struct Digest {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a, 64 bits
    void add(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
        }
    }
    void add(double x)
    {
        std::uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        add(u);
    }
};

void line(const char* what, long first, long last, const Digest& d)
{
    std::printf("%s %ld..%ld %016llx\n", what, first, last, static_cast<unsigned long long>(d.h));
}

void tide()
{
    Digest d;
    for (std::int32_t t = 0; t <= LONGEST_GAME_TICKS; t += TIDE_PERIOD) {
        d.add(std::sin(tide_angle(t)));
    }
    line("tide", 0, LONGEST_GAME_TICKS, d);
}

void aims()
{
    Digest d;
    for (int a = CANNON_ANGLE_MIN; a <= CANNON_ANGLE_MAX; ++a) {
        d.add(std::sin(aim_angle(static_cast<std::int16_t>(a))));
        d.add(std::cos(aim_angle(static_cast<std::int16_t>(a))));
    }
    line("aim", CANNON_ANGLE_MIN, CANNON_ANGLE_MAX, d);
}

// The rows the pools' surfaces are drawn at (10 sin, truncated).
void surfaces()
{
    constexpr int AMPLITUDE = 10;
    for (std::int32_t first = 0; first <= LONGEST_GAME_TICKS; first += TICKS_PER_LINE) {
        Digest d;
        const std::int32_t last = std::min(first + TICKS_PER_LINE - 1, LONGEST_GAME_TICKS);
        for (std::int32_t t = first; t <= last; ++t) {
            for (int i = 0; i < FLOOD_W; ++i) {
                d.add(static_cast<std::uint64_t>(
                    static_cast<int>(AMPLITUDE * std::sin(surface_angle(i, t)))));
            }
        }
        line("surface", first, last, d);
    }
}

// The rows of the shot's curve (5 sin + 5, truncated) at any phase.
void curves()
{
    constexpr int AMPLITUDE = WAVE_SPRITE_H / 2;
    constexpr int LOWEST = INT16_MIN;
    constexpr int HIGHEST = INT16_MAX + WAVE_LENGTH * 10;
    Digest d;
    for (int degrees = LOWEST; degrees <= HIGHEST; ++degrees) {
        d.add(static_cast<std::uint64_t>(
            static_cast<int>(AMPLITUDE * std::sin(curve_angle(degrees)) + AMPLITUDE)));
    }
    line("curve", LOWEST, HIGHEST, d);
}

void speeds()
{
    for (std::int32_t first = BUCKET_START_CAPACITY; first <= CAPACITY_CHECKED;
         first += CAPACITIES_PER_LINE) {
        Digest d;
        const std::int32_t last = std::min(first + CAPACITIES_PER_LINE - 1, CAPACITY_CHECKED);
        for (std::int32_t capacity = first; capacity <= last; capacity += CAPACITY_STEP) {
            for (std::int32_t content = 0; content <= capacity; ++content) {
                d.add(std::exp(load_exponent(capacity, content)));
            }
        }
        line("load", first, last, d);
    }
}

void random_exponents()
{
    std::uint64_t state = 1;
    for (int first = 0; first < RANDOM_EXPONENTS; first += RANDOM_PER_LINE) {
        Digest d;
        for (int i = first; i < first + RANDOM_PER_LINE; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double unit = static_cast<double>(state >> 11) * 0x1p-53;  // [0, 1)
            d.add(std::exp((2 * unit - 1) * EXP_SPREAD));
        }
        line("exp", first, first + RANDOM_PER_LINE - 1, d);
    }
}

// One line per argument: kind, argument bits, result bits.
bool write_sines(const char* path)
{
    std::FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::perror(path);
        return false;
    }
    auto put = [out](const char* kind, double x, double y) {
        std::uint64_t a, b;
        std::memcpy(&a, &x, sizeof a);
        std::memcpy(&b, &y, sizeof b);
        std::fprintf(out, "%s %016llx %016llx\n", kind, static_cast<unsigned long long>(a),
                     static_cast<unsigned long long>(b));
    };
    for (std::int32_t t = 0; t <= LONGEST_GAME_TICKS; t += TIDE_PERIOD) {
        put("sin", tide_angle(t), std::sin(tide_angle(t)));
    }
    for (int a = CANNON_ANGLE_MIN; a <= CANNON_ANGLE_MAX; ++a) {
        const double x = aim_angle(static_cast<std::int16_t>(a));
        put("sin", x, std::sin(x));
        put("cos", x, std::cos(x));
    }
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--sines") == 0) {
        return write_sines(argv[2]) ? 0 : 1;
    }
    if (argc != 1) {
        std::fputs("usage: math-digests [--sines FILE]\n", stderr);
        return 2;
    }
    tide();
    aims();
    curves();
    speeds();
    random_exponents();
    surfaces();
    return 0;
}
