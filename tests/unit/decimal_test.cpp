// The one reader of whole numbers from outside: digits only, in range, and
// for read_decimal in the shortest form.
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

using rerador::read_decimal;
using rerador::read_digits;

// Each row goes through both readers, so the table also shows where they part: only zero-padded
// text does it, "07" being refused by read_decimal and read as 7 by read_digits.
TEST(Decimal, TakesOnlyWholeNumbersInRange)
{
    // An expected nullopt means that the text is refused, which the optional keeps apart from a 0
    // that was read, as read_digits does with "00".
    struct Case {
        const char* name;
        const char* text;
        int lowest;
        int highest;
        std::optional<int> decimal;  // read_decimal
        std::optional<int> digits;   // read_digits
    };
    const Case table[] = {
        {"zero", "0", 0, 9, 0, 0},
        {"the highest", "4", 1, 4, 4, 4},
        {"a digit above the highest", "5", 1, 4, std::nullopt, std::nullopt},
        {"below the lowest", "0", 1, 4, std::nullopt, std::nullopt},
        {"a leading zero", "07", 0, 99, std::nullopt, 7},
        {"two zeros", "00", 0, 99, std::nullopt, 0},
        {"empty", "", 0, 99, std::nullopt, std::nullopt},
        {"a sign", "+7", 0, 99, std::nullopt, std::nullopt},
        {"a minus", "-7", 0, 99, std::nullopt, std::nullopt},
        {"a space", " 7", 0, 99, std::nullopt, std::nullopt},
        {"letters after", "12abc", 0, 999, std::nullopt, std::nullopt},
        {"just past the highest", "100", 0, 99, std::nullopt, std::nullopt},
        {"the int's largest", "2147483647", 0, INT32_MAX, INT32_MAX, INT32_MAX},
        {"one past the int's largest", "2147483648", 0, INT32_MAX, std::nullopt, std::nullopt},
        {"twenty digits", "99999999999999999999", 0, INT32_MAX, std::nullopt, std::nullopt},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_decimal<int>(c.text, c.lowest, c.highest), c.decimal);
        EXPECT_EQ(read_digits<int>(c.text, c.lowest, c.highest), c.digits);
    }
}

TEST(Decimal, ReadsTheWholeRangeOfWideTypes)
{
    // No limits are passed, so the type's own range is the bound. This text is 2^64 - 1; one more
    // must be refused, not wrap to 0.
    EXPECT_EQ(read_decimal<std::uint64_t>("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(read_decimal<std::uint64_t>("18446744073709551616"), std::nullopt);
    // 2^32 would come out as 0 if it were cut to 32 bits.
    EXPECT_EQ(read_decimal<std::uint32_t>("4294967296"), std::nullopt);
    EXPECT_EQ(rerador::decimal_digits(999'999'999), 9u);
    // Zero still takes one digit, though dividing by ten until nothing is left would count none.
    EXPECT_EQ(rerador::decimal_digits(0), 1u);
}
