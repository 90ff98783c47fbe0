#include "calendar.h"

#include <cinttypes>
#include <cstdio>

#include "base/decimal.h"

namespace rerador::replay {

namespace {

// The arithmetic counts years from March, so that the leap day is the last
// day of its year and the months from March to January follow one pattern:
// 153 days every 5 months (31, 30, 31, 30, 31), which (153 * m + 2) / 5
// spreads over them.
constexpr std::int64_t DAYS_IN_FIVE_MONTHS = 153;
constexpr std::int64_t MONTHS_IN_PATTERN = 5;
// A 400-year era repeats the calendar exactly.
constexpr std::int64_t YEARS_IN_ERA = 400;
constexpr std::int64_t DAYS_IN_YEAR = 365;
constexpr std::int64_t DAYS_IN_ERA = 146097;  // 400 * 365 + 97 leap days
// Days from 0000-03-01, the start of era 0, to 1970-01-01.
constexpr std::int64_t EPOCH_FROM_ERA_START = 719468;
// The last day of each span within an era, where a leap day is left out:
// 4 years, 100 years, 400 years (less one day: the spans end there).
constexpr std::int64_t LAST_DAY_OF_4_YEARS = 4 * DAYS_IN_YEAR;                // 1460
constexpr std::int64_t DAYS_IN_CENTURY = 100 * DAYS_IN_YEAR + 24;             // 36524
constexpr std::int64_t LAST_DAY_OF_ERA = DAYS_IN_ERA - 1;                     // 146096
constexpr std::int64_t SECONDS_IN_DAY = 86400;
constexpr std::int64_t MARCH_TO_JANUARY = 10;  // a March-based month index of January

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    y -= m <= 2;  // January and February belong to the year before
    const std::int64_t era = (y >= 0 ? y : y - (YEARS_IN_ERA - 1)) / YEARS_IN_ERA;
    const std::int64_t year_of_era = y - era * YEARS_IN_ERA;
    const std::int64_t march_month = m > 2 ? m - 3 : m + 9;  // March 0 ... February 11
    const std::int64_t day_of_year =
        (DAYS_IN_FIVE_MONTHS * march_month + 2) / MONTHS_IN_PATTERN + d - 1;
    const std::int64_t day_of_era =
        year_of_era * DAYS_IN_YEAR + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * DAYS_IN_ERA + day_of_era - EPOCH_FROM_ERA_START;
}

bool is_leap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

}  // namespace

bool date_seconds(const std::string& date, std::int64_t& seconds)
{
    constexpr char SHAPE[] = "dddd-dd-ddTdd:dd:ddZ";
    if (date.size() != sizeof SHAPE - 1) {
        return false;
    }
    for (std::size_t i = 0; i < date.size(); ++i) {
        const bool digit = date[i] >= '0' && date[i] <= '9';
        if (SHAPE[i] == 'd' ? !digit : date[i] != SHAPE[i]) {
            return false;
        }
    }
    const auto field = [&date](std::size_t at, std::size_t digits) {
        return *read_digits<std::int64_t>(std::string_view(date).substr(at, digits));
    };
    const std::int64_t y = field(0, 4), mo = field(5, 2), d = field(8, 2);
    const std::int64_t h = field(11, 2), mi = field(14, 2), s = field(17, 2);
    constexpr std::int64_t DAYS_IN_MONTH[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 ||
        d > DAYS_IN_MONTH[mo - 1] + (mo == 2 && is_leap(y))) {
        return false;
    }
    seconds = ((days_from_civil(y, mo, d) * 24 + h) * 60 + mi) * 60 + s;
    return true;
}

std::string date_text(std::int64_t seconds)
{
    // Days since the start of era 0, and the second of the day.
    const std::int64_t z =
        (seconds >= 0 ? seconds : seconds - (SECONDS_IN_DAY - 1)) / SECONDS_IN_DAY +
        EPOCH_FROM_ERA_START;
    const std::int64_t in_day = seconds - (z - EPOCH_FROM_ERA_START) * SECONDS_IN_DAY;
    const std::int64_t era = (z >= 0 ? z : z - LAST_DAY_OF_ERA) / DAYS_IN_ERA;
    const std::int64_t day_of_era = z - era * DAYS_IN_ERA;
    // Each leap day left out at the end of a span moves the year's start.
    const std::int64_t year_of_era = (day_of_era - day_of_era / LAST_DAY_OF_4_YEARS +
                                      day_of_era / DAYS_IN_CENTURY - day_of_era / LAST_DAY_OF_ERA) /
                                     DAYS_IN_YEAR;
    const std::int64_t day_of_year =
        day_of_era - (DAYS_IN_YEAR * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t march_month = (MONTHS_IN_PATTERN * day_of_year + 2) / DAYS_IN_FIVE_MONTHS;
    const std::int64_t d =
        day_of_year - (DAYS_IN_FIVE_MONTHS * march_month + 2) / MONTHS_IN_PATTERN + 1;
    const std::int64_t m = march_month < MARCH_TO_JANUARY ? march_month + 3 : march_month - 9;
    const std::int64_t y = year_of_era + era * YEARS_IN_ERA + (m <= 2);
    char text[160];
    std::snprintf(text, sizeof text,
                  "%04" PRId64 "-%02" PRId64 "-%02" PRId64 "T%02" PRId64 ":%02" PRId64 ":%02" PRId64
                  "Z",
                  y, m, d, in_day / 3600, in_day / 60 % 60, in_day % 60);
    return text;
}

}  // namespace rerador::replay
