// Built for the web module and run at build time: reads the native sines
// and cosines of the rules' arguments (math-digests --sines) and writes, as
// C++ tables sorted by argument, those that the module's own library gives
// otherwise (native_sines.inc, for native_math.cpp).
//
//   sines-filter NATIVE_SINES OUTPUT
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Entry {
    std::uint64_t argument;
    std::uint64_t result;
};

double double_of(std::uint64_t u)
{
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

std::uint64_t bits_of(double x)
{
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

void write_table(std::FILE* out, const char* name, std::vector<Entry>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.argument < b.argument; });
    entries.erase(
        std::unique(entries.begin(), entries.end(),
                    [](const Entry& a, const Entry& b) { return a.argument == b.argument; }),
        entries.end());
    std::fprintf(out, "constexpr NativeValue %s[] = {\n", name);
    for (const Entry& e : entries) {
        std::fprintf(out, "    {0x%016" PRIx64 "u, 0x%016" PRIx64 "u},\n", e.argument, e.result);
    }
    // Never an argument (a NaN): the table is never empty.
    std::fprintf(out, "    {0xffffffffffffffffu, 0},\n};\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: sines-filter NATIVE_SINES OUTPUT\n", stderr);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "r");
    if (in == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<Entry> sines, cosines;
    char kind[4];
    std::uint64_t argument = 0, result = 0;
    long lines = 0;
    while (std::fscanf(in, "%3s %" SCNx64 " %" SCNx64, kind, &argument, &result) == 3) {
        ++lines;
        const bool is_sin = std::strcmp(kind, "sin") == 0;
        const double own = is_sin ? std::sin(double_of(argument)) : std::cos(double_of(argument));
        if (bits_of(own) != result) {
            (is_sin ? sines : cosines).push_back({argument, result});
        }
    }
    std::fclose(in);
    if (lines == 0) {
        std::fprintf(stderr, "sines-filter: no values in %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::fprintf(out, "// Made at build time by sines-filter from %ld native values.\n", lines);
    write_table(out, "NATIVE_SINES", sines);
    write_table(out, "NATIVE_COSINES", cosines);
    return std::fclose(out) == 0 ? 0 : 1;
}
