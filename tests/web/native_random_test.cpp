// The web module's rand() and srand() draw glibc's numbers: the rules reseed
// every tick with the tick and the score (and the clock once the cannon is
// unlocked), so any seed a game can give, and those past 2^31 that glibc
// takes as negative words, must start the same sequence.
#include "native_random.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using rerador::web::NativeRandom;

constexpr int DRAWS = 2000;  // far more than a tick draws

struct SeedCase {
    const char* name;
    unsigned int seed;
};

class NativeRandomSeeds : public ::testing::TestWithParam<SeedCase> {};

TEST_P(NativeRandomSeeds, DrawsGlibcsSequence)
{
    NativeRandom web;
    web.seed(GetParam().seed);
    std::srand(GetParam().seed);
    for (int i = 0; i < DRAWS; ++i) {
        ASSERT_EQ(web.next(), std::rand()) << "draw " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, NativeRandomSeeds,
                         ::testing::Values(SeedCase{"zero_counts_as_one", 0}, SeedCase{"one", 1},
                                           SeedCase{"a_tick_and_score", 18423 + 32400},
                                           SeedCase{"a_clock_reading", 1800071271u},
                                           SeedCase{"largest_positive_word", 2147483647u},
                                           SeedCase{"first_negative_word", 2147483648u},
                                           SeedCase{"largest", 4294967295u}),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                             return std::string(info.param.name);
                         });

// Reseeding restarts the sequence, whatever was drawn before.
TEST(NativeRandom, ReseedingRestarts)
{
    NativeRandom web;
    web.seed(77);
    const int first = web.next();
    for (int i = 0; i < 100; ++i) {
        web.next();
    }
    web.seed(77);
    EXPECT_EQ(web.next(), first);
}

}  // namespace
