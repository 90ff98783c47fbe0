// sin, cos and exp with the native game's last bits. The native game gets
// them from glibc, which on processors with FMA runs builds of them that
// fuse multiplications into additions; the web module's C library (musl)
// rounds some results the other way (about one in thirty tide sines, a few
// aims and one exp in a thousand differ in their last bit). Those bits reach
// the world through the flood's drift, the shot's flight and the player's
// speed, so the module gives the native results:
//
// - exp: the algorithm both libraries share (Arm's, on musl's tables), with
//   the four fused steps where glibc's FMA build fuses them;
// - sin and cos: the native results for every argument the rules pass (the
//   tide's ticks of the longest game, every aim), tabulated at build time
//   where the two libraries differ (native_sines.inc); any other argument
//   (the drawing's, truncated to whole rows) goes to the module's library.
//
// The linker sends the calls here (--wrap); __real_* are the library's own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" {
double __real_sin(double x);
double __real_cos(double x);
double __real_exp(double x);
}

namespace {

struct NativeValue {
    std::uint64_t argument;  // bits
    std::uint64_t result;    // bits
};

// Made at build time (web/math/sines_filter.cpp) in the build folder.
#include <native_sines.inc>

std::uint64_t bits_of(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double double_of(std::uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

// The native result for X when the table has one; else the library's.
template <std::size_t N>
double tabulated(const NativeValue (&table)[N], double x, double (*library)(double))
{
    const std::uint64_t key = bits_of(x);
    const NativeValue* found =
        std::lower_bound(table, table + N, key,
                         [](const NativeValue& v, std::uint64_t k) { return v.argument < k; });
    return found != table + N && found->argument == key ? double_of(found->result) : library(x);
}

// musl's tables for exp, the same numbers as glibc's (both are Arm's).
constexpr int EXP_TABLE_BITS = 7;
constexpr std::uint64_t EXP_TABLE_SIZE = 1u << EXP_TABLE_BITS;

}  // namespace

extern "C" {

extern const struct {
    double invln2N;
    double shift;
    double negln2hiN;
    double negln2loN;
    double poly[4];
    double exp2_shift;
    double exp2_poly[5];
    std::uint64_t tab[2 * EXP_TABLE_SIZE];
} __exp_data;

double __wrap_sin(double x)
{
    return tabulated(NATIVE_SINES, x, __real_sin);
}

double __wrap_cos(double x)
{
    return tabulated(NATIVE_COSINES, x, __real_cos);
}

// exp(x) = 2^(k/N) exp(r), x = k ln2/N + r, |r| <= ln2/2N, exp(r) by a
// polynomial of degree 5. The range handled here is |x| in [2^-54, 512);
// the rules' exponent lies in [-LOAD_SLOWDOWN, 0].
double __wrap_exp(double x)
{
    constexpr std::uint32_t TOP_TINY = 0x3c9;  // top 12 bits of 2^-54
    constexpr std::uint32_t TOP_SPAN = 0x3f;   // from 2^-54 up to 512
    const std::uint32_t abstop = static_cast<std::uint32_t>(bits_of(x) >> 52) & 0x7ff;
    if (abstop - TOP_TINY >= TOP_SPAN) {
        if (abstop < TOP_TINY) {
            return 1.0 + x;  // as both libraries give it
        }
        return __real_exp(x);  // huge: overflow, underflow, subnormal results
    }
    const auto& d = __exp_data;
    const double kd_shifted = std::fma(d.invln2N, x, d.shift);
    const std::uint64_t ki = bits_of(kd_shifted);
    const double kd = kd_shifted - d.shift;
    const double r = std::fma(kd, d.negln2loN, std::fma(kd, d.negln2hiN, x));
    const std::uint64_t idx = 2 * (ki % EXP_TABLE_SIZE);
    const std::uint64_t top = ki << (52 - EXP_TABLE_BITS);
    const double tail = double_of(d.tab[idx]);
    const std::uint64_t sbits = d.tab[idx + 1] + top;
    const double r2 = r * r;
    const double low = std::fma(r, d.poly[1], d.poly[0]);   // C2 + r C3
    const double high = std::fma(r, d.poly[3], d.poly[2]);  // C4 + r C5
    const double tmp = std::fma(r2 * r2, high, std::fma(low, r2, r + tail));
    const double scale = double_of(sbits);
    return std::fma(scale, tmp, scale);
}

}  // extern "C"
