// The replay's date: a UTC time of the proleptic Gregorian calendar written
// as "2026-12-14T10:00:00Z", and seconds since 1970-01-01T00:00:00Z.
#pragma once

#include <cstdint>
#include <string>

namespace rerador::replay {

// The header's date ("2026-12-14T10:00:00Z", UTC) as seconds since
// 1970-01-01T00:00:00Z; false when it is not a real date in that form.
bool date_seconds(const std::string& date, std::int64_t& seconds);
// The other way round.
std::string date_text(std::int64_t seconds);

}  // namespace rerador::replay
