// Whole numbers read from outside (command lines, files, headers, requests)
// as the programs write them: decimal digits only (no sign, no space,
// nothing after them), within the range the reader takes. A number is
// never taken in part: "12abc" and "99999999999999999999" are not numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace rerador {

// How many digits VALUE is written with.
constexpr std::size_t decimal_digits(std::uint64_t value)
{
    std::size_t n = 1;
    for (; value >= 10; value /= 10) {
        ++n;
    }
    return n;
}

// TEXT's digits as a number in [LOWEST, HIGHEST] (0 <= LOWEST), leading
// zeros allowed, as in the fixed-width fields of a date; or nothing.
template <typename T>
constexpr std::optional<T> read_digits(std::string_view text, T lowest = 0,
                                       T highest = std::numeric_limits<T>::max())
{
    static_assert(std::is_integral_v<T>);
    if (text.empty() || lowest < 0 || highest < lowest) {
        return std::nullopt;
    }
    const auto top = static_cast<std::uint64_t>(highest);
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (digit > top || value > (top - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    if (value < static_cast<std::uint64_t>(lowest)) {
        return std::nullopt;
    }
    return static_cast<T>(value);
}

// Whether TEXT is a whole number in its shortest form, whatever its size:
// digits only, and no leading zero ("0" itself is fine).
constexpr bool is_decimal_form(std::string_view text)
{
    if (text.empty() || (text.size() > 1 && text[0] == '0')) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// TEXT as a number in [LOWEST, HIGHEST] written in its shortest form.
template <typename T>
constexpr std::optional<T> read_decimal(std::string_view text, T lowest = 0,
                                        T highest = std::numeric_limits<T>::max())
{
    if (!is_decimal_form(text)) {
        return std::nullopt;
    }
    return read_digits<T>(text, lowest, highest);
}

}  // namespace rerador
