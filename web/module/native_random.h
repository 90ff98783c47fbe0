// The C library's rand() and srand() as the native game gets them from
// glibc, for the web module, whose own C library draws another sequence. The
// rules reseed the generator every tick and draw from it, so a replay stays
// exact only with the same numbers.
//
// glibc's generator (its default TYPE_3), an additive feedback generator:
// from the seed s (0 counts as 1), r[0] = s and r[i] = 16807 r[i-1] mod
// (2^31 - 1) for i in 1..30, computed on 32-bit signed words with Schrage's
// method; r[31..33] = r[0..2]; then r[i] = r[i-31] + r[i-3] (mod 2^32) for
// i >= 34, the first 310 of those thrown away, each later one given as
// r[i] >> 1 (31 bits).
#pragma once

#include <cstdint>

namespace rerador::web {

class NativeRandom {
public:
    void seed(unsigned int s);
    int next();  // [0, 2^31 - 1]

private:
    static constexpr int DEGREE = 31;     // words the sum reaches back
    static constexpr int SEPARATION = 3;  // the nearer word of the sum
    std::uint32_t words_[DEGREE] = {};    // the last 31 words, oldest at front_, a ring
    int front_ = 0;
};

// The generator the rules draw from in the web module (rand and srand).
extern NativeRandom c_library_random;

}  // namespace rerador::web
