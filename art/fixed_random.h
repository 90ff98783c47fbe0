// xorshift32, a tiny generator of our own: the same seed gives the same
// numbers on every machine and every build, so whatever the pictures and the
// sounds draw from it comes out as the same bytes. It needs nothing but the
// standard library, so the synthesiser may use it as well as the pictures.
#pragma once

#include <cstdint>

namespace art {

class FixedRandom {
public:
    // xorshift never leaves zero, so a zero seed starts from one.
    explicit FixedRandom(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}

    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // [0, n)
    int below(int n)
    {
        return static_cast<int>(next() % static_cast<std::uint32_t>(n));
    }

    // [-1, 1)
    double signed_unit()
    {
        constexpr double HALF_RANGE = 2147483648.0;
        return static_cast<double>(next()) / HALF_RANGE - 1.0;
    }

private:
    std::uint32_t state_;
};

}  // namespace art
