#include "forgeries.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "replay/calendar.h"
#include "replay/replay_file.h"
#include "replay/replay_proof.h"

namespace rerador::replay {

namespace {

constexpr char SECONDS_REFUSED[] = "seconds could not have been counted at the ticks it gives";
constexpr char NOT_A_NUMBER[] = "is not a number";
constexpr char DATA_LINE[] = "the header's \"data\" line is damaged";
constexpr char SHORTEST[] = "a number not in its shortest form";
constexpr char TOO_LONG[] = "a number longer than 64 bits";
constexpr char AFTER_END[] = "unexpected data after the recording";
constexpr char AFTER_PRESENT[] = "more than a day after the present";
constexpr std::int64_t DAY = 86400;       // s
constexpr std::int64_t YEAR = 365 * DAY;  // s
constexpr std::uint32_t FAR_JUMP = 1000;  // s: far beyond any lag
// Ticks a second is moved by: beyond the lag and the second's own width.
constexpr std::uint32_t SHIFT = LAG_TICKS + 100;

// A file as its header lines and its data.
struct Parts {
    std::vector<std::string> lines;  // without their newlines
    std::string body;

    static bool split(const std::string& bytes, Parts& parts)
    {
        constexpr int HEADER_LINES = 8;
        std::size_t pos = 0;
        for (int i = 0; i < HEADER_LINES; ++i) {
            const std::size_t end = bytes.find('\n', pos);
            if (end == std::string::npos) {
                return false;
            }
            parts.lines.push_back(bytes.substr(pos, end - pos));
            pos = end + 1;
        }
        parts.body = bytes.substr(pos);
        return true;
    }

    // The file, with the data line as given (`as_is`) or agreeing with the data.
    std::string join(bool as_is = false) const
    {
        std::string out;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            out += lines[i] + "\n";
        }
        if (as_is) {
            out += lines.back() + "\n";
        } else {
            char data[64];
            std::snprintf(data, sizeof data, "data %zu %08x\n", body.size(),
                          static_cast<unsigned>(data_checksum(body)));
            out += data;
        }
        return out + body;
    }

    std::string& line(const char* name)
    {
        const std::string prefix = std::string(name) + " ";
        for (std::string& l : lines) {
            if (l.compare(0, prefix.size(), prefix) == 0) {
                return l;
            }
        }
        return lines.front();
    }
};

// The data with its first number (the count of input runs) written in
// `bytes` bytes: padded with continuation bytes, and with `high` as the
// tenth byte's bits when it reaches that far.
std::string body_with_long_first_number(const std::string& body, std::size_t bytes,
                                        unsigned char high)
{
    std::size_t end = 0;
    std::uint64_t value = 0;
    for (int shift = 0; end < body.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(body[end++]);
        value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    std::string number;
    for (std::size_t i = 0; i + 1 < bytes; ++i) {
        number.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    number.push_back(static_cast<char>(bytes == 10 ? high : 1));
    return number + body.substr(end);
}

// Every clock reading replaced by `change(index, value)`, as runs again.
template <typename Change>
std::vector<ClockRun> readings_changed(const Replay& r, Change change)
{
    std::vector<std::int64_t> values;
    for (const ClockRun& run : r.clock) {
        values.insert(values.end(), run.calls, run.value);
    }
    std::vector<std::int64_t> changed(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        changed[i] = change(values, i);
    }
    std::vector<ClockRun> runs;
    for (std::int64_t v : changed) {
        if (runs.empty() || runs.back().value != v) {
            runs.push_back({v, 0});
        }
        ++runs.back().calls;
    }
    return runs;
}

}  // namespace

std::vector<Forgery> forge(const std::string& recording, std::string& error)
{
    Replay good;
    Parts parts;
    if (!decode(recording, good, error) || !Parts::split(recording, parts)) {
        return {};
    }
    if (good.second_ticks.empty()) {
        error = "the recording counted no second";
        return {};
    }
    std::vector<Forgery> out;
    // `read`: refused before any tick is played.
    const auto semantic = [&out, &good](const char* name, const char* reason, auto change,
                                        bool read = false) {
        Replay forged = good;
        change(forged);
        out.push_back({name, encode(forged), read, reason});
    };
    const auto textual = [&out, &parts](const char* name, bool read, const char* reason,
                                        auto change) {
        Parts forged = parts;
        const bool data_as_is = change(forged);
        out.push_back({name, forged.join(data_as_is), read, reason});
    };

    // The seconds: none, an hour's worth, or each at another tick.
    semantic("seconds-emptied", SECONDS_REFUSED, [](Replay& r) {
        r.second_ticks.clear();
        r.seconds = 0;
    });
    semantic("seconds-padded", SECONDS_REFUSED, [](Replay& r) {
        constexpr std::size_t HOUR = 3600;  // s
        r.second_ticks.resize(HOUR, r.ticks);
        r.seconds = static_cast<std::int32_t>(HOUR);
    });
    semantic("seconds-shifted-earlier", SECONDS_REFUSED, [](Replay& r) {
        for (std::uint32_t& t : r.second_ticks) {
            t = t > SHIFT ? t - SHIFT : 0;
        }
    });
    semantic("seconds-shifted-later", SECONDS_REFUSED, [](Replay& r) {
        for (std::uint32_t& t : r.second_ticks) {
            t = std::min(t + SHIFT, r.ticks);
        }
    });

    // Numbers in the data longer than they are written.
    textual("varint-10-bytes-padded", true, SHORTEST, [](Parts& p) {
        p.body = body_with_long_first_number(p.body, 10, 0);
        return false;
    });
    textual("varint-10-bytes-past-64-bits", true, TOO_LONG, [](Parts& p) {
        p.body = body_with_long_first_number(p.body, 10, 2);
        return false;
    });
    textual("varint-11-bytes", true, TOO_LONG, [](Parts& p) {
        p.body = body_with_long_first_number(p.body, 11, 0);
        return false;
    });

    // Numbers in the header with a sign, a space, a tab or a leading zero.
    textual("ticks-signed", true, NOT_A_NUMBER, [](Parts& p) {
        p.line("ticks").insert(6, "+");
        return false;
    });
    textual("score-negative", true, NOT_A_NUMBER, [](Parts& p) {
        p.line("score") = "score -5";
        return false;
    });
    textual("seconds-spaced", true, NOT_A_NUMBER, [](Parts& p) {
        p.line("seconds").insert(8, " ");
        return false;
    });
    textual("seconds-trailing-space", true, NOT_A_NUMBER, [](Parts& p) {
        p.line("seconds") += " ";
        return false;
    });
    textual("score-leading-zero", true, NOT_A_NUMBER, [](Parts& p) {
        p.line("score").insert(6, "0");
        return false;
    });
    textual("data-size-signed", true, DATA_LINE, [](Parts& p) {
        p.line("data").insert(5, "+");
        return true;
    });
    textual("data-size-negative", true, DATA_LINE, [](Parts& p) {
        const std::string& d = p.line("data");
        const std::size_t space = d.find(' ', 5);
        p.line("data") = "data -" +
                         std::to_string(UINT64_MAX - std::stoull(d.substr(5, space - 5)) + 1) +
                         d.substr(space);
        return true;
    });
    textual("data-tab", true, DATA_LINE, [](Parts& p) {
        std::string& d = p.line("data");
        d[d.find(' ', 5)] = '\t';
        return true;
    });

    // Bytes after the last field, with or without the header agreeing.
    textual("trailing-bytes", true, AFTER_END, [](Parts& p) {
        p.body += "\n";
        return true;
    });
    textual("trailing-bytes-counted", true, AFTER_END, [](Parts& p) {
        p.body += std::string(1, '\0');
        return false;
    });

    // Bytes a terminal would act on, shown escaped.
    textual("terminal-escapes", true, "a replay of format \\x1b]0;owned\\x07\\x1b[2J",
            [](Parts& p) {
                p.lines.front() = "rerador replay \x1b]0;owned\x07\x1b[2J";
                return false;
            });

    // The clock (a game that reached the cannon's unlock): 1970, backwards, a
    // jump during play, stopped halfway, or a date after it.
    if (good.clock.empty()) {
        return out;
    }
    semantic("clock-zeroed", "before the game's date", [](Replay& r) {
        r.clock = readings_changed(r, [](const auto&, std::size_t) { return std::int64_t{0}; });
    });
    semantic("clock-reversed", "the clock goes back", [](Replay& r) {
        r.clock =
            readings_changed(r, [](const auto& v, std::size_t i) { return v[v.size() - 1 - i]; });
    });
    semantic("clock-jumping", "the clock runs ahead of its ticks", [](Replay& r) {
        r.clock = readings_changed(r, [](const auto& v, std::size_t i) {
            return v[i] + (i >= v.size() / 2 ? FAR_JUMP : 0);
        });
    });
    semantic("clock-frozen", "the clock runs behind its ticks", [](Replay& r) {
        r.clock = readings_changed(
            r, [](const auto& v, std::size_t i) { return v[std::min(i, v.size() / 2)]; });
    });
    semantic("date-after-the-clock", "before the game's date", [](Replay& r) {
        std::int64_t start = 0;
        date_seconds(r.date, start);
        r.date = date_text(start + DAY);
    });

    // The whole game moved a year ahead of the present, date and readings
    // together, so that only a verifier's own clock can tell; or the readings
    // alone, as a jump across the unlock screen would allow.
    const std::int64_t ahead = std::time(nullptr) + YEAR;
    const auto moved = [](std::int64_t by) {
        return [by](const auto& v, std::size_t i) { return v[i] + by; };
    };
    semantic(
        "dated-a-year-ahead", AFTER_PRESENT,
        [&](Replay& r) {
            std::int64_t start = 0;
            date_seconds(r.date, start);
            r.date = date_text(ahead);
            r.clock = readings_changed(r, moved(ahead - start));
        },
        true);
    semantic(
        "clock-a-year-ahead", AFTER_PRESENT,
        [&](Replay& r) { r.clock = readings_changed(r, moved(ahead - r.clock.front().value)); },
        true);
    return out;
}

}  // namespace rerador::replay
