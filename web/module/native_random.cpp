#include "native_random.h"

namespace rerador::web {

namespace {

constexpr std::int32_t MODULUS = 2147483647;  // 2^31 - 1
constexpr std::int32_t MULTIPLIER = 16807;
// Schrage's method: MODULUS = MULTIPLIER * QUOTIENT + REMAINDER.
constexpr std::int32_t QUOTIENT = MODULUS / MULTIPLIER;   // 127773
constexpr std::int32_t REMAINDER = MODULUS % MULTIPLIER;  // 2836
constexpr int WORDS_THROWN_AWAY = 310;

}  // namespace

NativeRandom c_library_random;

void NativeRandom::seed(unsigned int s)
{
    // The first word is the seed as glibc stores it: a 32-bit signed word.
    std::int32_t word = static_cast<std::int32_t>(s == 0 ? 1 : s);
    words_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < DEGREE; ++i) {
        const std::int32_t high = word / QUOTIENT;
        const std::int32_t low = word % QUOTIENT;
        word = MULTIPLIER * low - REMAINDER * high;
        if (word < 0) {
            word += MODULUS;
        }
        words_[i] = static_cast<std::uint32_t>(word);
    }
    // r[31..33] repeat r[0..2]: the ring starts at r[3] and ends with them.
    front_ = SEPARATION;
    for (int i = 0; i < WORDS_THROWN_AWAY; ++i) {
        next();
    }
}

int NativeRandom::next()
{
    // words_[front_] is r[i-31]; the word three before the newest is r[i-3].
    // The rules reseed every tick, which draws 310 words: no division here.
    int near = front_ + DEGREE - SEPARATION;
    if (near >= DEGREE) {
        near -= DEGREE;
    }
    const std::uint32_t word = words_[front_] + words_[near];
    words_[front_] = word;
    if (++front_ == DEGREE) {
        front_ = 0;
    }
    return static_cast<int>(word >> 1);
}

}  // namespace rerador::web

#ifdef __EMSCRIPTEN__
// In the web module the rules' rand() and srand() are these: the linker
// takes them before the C library's own.
extern "C" {

int rand()
{
    return rerador::web::c_library_random.next();
}

void srand(unsigned int seed)
{
    rerador::web::c_library_random.seed(seed);
}

}  // extern "C"
#endif
