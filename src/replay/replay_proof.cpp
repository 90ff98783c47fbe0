#include "replay_proof.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "calendar.h"
#include "world/tuning.h"

namespace rerador::replay {

namespace {

constexpr std::int64_t TICKS = TICKS_PER_SECOND;  // in the seconds clock's period
// The library's 50 Hz period is 23863 of its 1193181 timer units a second,
// a little short of 20 ms: the ticks gain one on the seconds every 38,000
// or so. Ticks per tick gained, rounded down.
constexpr std::int64_t TIMER_GAIN = 38000;
// Readings shown as dates only within the years 0 to 9999.
constexpr std::int64_t LAST_SHOWN_SECOND = 253402300799;   // 9999-12-31T23:59:59Z
constexpr std::int64_t FIRST_SHOWN_SECOND = -62167219200;  // 0000-01-01T00:00:00Z

// One run of the clocks: started during tick `first` (before tick 0 for the
// first run), stopped by the box screen or the end during tick `last`.
struct Stretch {
    std::int64_t first = 0;
    std::int64_t last = 0;
};

std::vector<Stretch> clock_runs(const Replay& replay, const Course& course)
{
    std::vector<Stretch> runs;
    std::int64_t first = 0;
    for (std::uint32_t box : course.box_ticks) {
        runs.push_back({first, box});
        first = box;
    }
    const std::int64_t last_tick = replay.ticks == 0 ? 0 : std::int64_t{replay.ticks} - 1;
    runs.push_back({first, std::max(first, last_tick)});
    return runs;
}

// Seconds [from, to) of `ticks` counted in `run`: the j-th about 50 j ticks
// after its start, and the next one not yet due when it stopped.
bool run_fits(const std::vector<std::uint32_t>& ticks, std::size_t from, std::size_t to,
              const Stretch& run, std::int64_t lag)
{
    for (std::size_t n = from; n < to; ++n) {
        const std::int64_t j = static_cast<std::int64_t>(n - from) + 1;
        const std::int64_t after = std::int64_t{ticks[n]} - run.first;
        if (after < 1 || after < TICKS * j - lag || after > TICKS * j + lag + 1) {
            return false;
        }
    }
    const std::int64_t counted = static_cast<std::int64_t>(to - from);
    return run.last - run.first < TICKS * (counted + 1) + lag;
}

// The tick of reading `index` (counted from 0 over all spans), walking the
// spans forward from `span`, which holds the readings before it.
std::int64_t reading_tick(const std::vector<TickSpan>& spans, std::size_t& span,
                          std::uint64_t& before, std::uint64_t index)
{
    while (index - before >= spans[span].count) {
        before += spans[span].count;
        ++span;
    }
    return std::int64_t{spans[span].first} + static_cast<std::int64_t>(index - before);
}

std::string shown_second(std::int64_t second)
{
    if (second < FIRST_SHOWN_SECOND || second > LAST_SHOWN_SECOND) {
        return std::to_string(second);
    }
    return date_text(second);
}

}  // namespace

bool seconds_follow_ticks(const Replay& replay, const Course& course, std::uint32_t lag,
                          std::string& why)
{
    const std::vector<std::uint32_t>& ticks = replay.second_ticks;
    const std::vector<Stretch> runs = clock_runs(replay, course);
    const std::string refusal = "its " + std::to_string(ticks.size()) +
                                " seconds could not have been counted at the ticks it gives (" +
                                std::to_string(replay.ticks) + " ticks)";
    // Over the whole game: the clocks ran at least as long as its ticks took
    // (each restart losing less than a period), and at most that long plus
    // the ticks left due at the end; so many short runs buy nothing.
    const auto counted = static_cast<std::int64_t>(ticks.size());
    const auto restarts = static_cast<std::int64_t>(runs.size());
    const std::int64_t played = replay.ticks;
    if (TICKS * counted > played + std::int64_t{lag} + restarts + 1 ||
        TICKS * (counted + restarts) + played / TIMER_GAIN <= played - 1) {
        why = refusal;
        return false;
    }
    // A second counted in the tick of a box screen, before it opened or after
    // the clocks restarted, is recorded at the next tick either way: it may
    // belong to the run that ended or to the next. Every way of sharing them
    // out is tried; `possible[k]` says whether the runs so far can have
    // counted the first k seconds.
    std::vector<bool> possible(ticks.size() + 1, false);
    possible[0] = true;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool final_run = i + 1 == runs.size();
        const auto by_tick = [&ticks](std::int64_t tick) {
            return static_cast<std::size_t>(std::upper_bound(ticks.begin(), ticks.end(), tick) -
                                            ticks.begin());
        };
        const std::size_t least = final_run ? ticks.size() : by_tick(runs[i].last);
        const std::size_t most = final_run ? ticks.size() : by_tick(runs[i].last + 1);
        std::vector<bool> next(ticks.size() + 1, false);
        for (std::size_t before = 0; before <= most; ++before) {
            if (!possible[before]) {
                continue;
            }
            for (std::size_t after = std::max(before, least); after <= most; ++after) {
                next[after] =
                    next[after] || run_fits(ticks, before, after, runs[i], std::int64_t{lag});
            }
        }
        possible.swap(next);
    }
    if (possible[ticks.size()]) {
        return true;
    }
    why = refusal;
    return false;
}

bool clock_follows_ticks(const Replay& replay, const Course& course, std::uint32_t lag,
                         std::string& why)
{
    std::int64_t start = 0;
    if (!date_seconds(replay.date, start)) {
        why = "its date is not a date";
        return false;
    }
    const std::vector<Stretch> runs = clock_runs(replay, course);
    std::size_t run = 0;
    std::uint64_t readings = 0;
    for (const TickSpan& span : course.readings) {
        readings += span.count;
    }
    std::size_t span = 0;
    std::uint64_t before = 0;
    std::uint64_t index = 0;
    bool first = true;
    std::int64_t previous = 0;
    // 50 v - t over the readings of one run: the same up to the lag and the
    // second's own width, since the clock and the ticks advance together.
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
    bool run_has_reading = false;
    for (const ClockRun& values : replay.clock) {
        for (std::uint32_t call = 0; call < values.calls && index < readings; ++call, ++index) {
            const std::int64_t tick = reading_tick(course.readings, span, before, index);
            const std::int64_t value = values.value;
            // A reading belongs to the run in which its tick began: the
            // target reads the clock before any box of that tick opens.
            while (run + 1 < runs.size() && tick > runs[run].last) {
                ++run;
                run_has_reading = false;
            }
            const auto at = [tick] { return " at tick " + std::to_string(tick); };
            if (!first && value < previous) {
                why = "the clock goes back from " + shown_second(previous) + " to " +
                      shown_second(value) + at();
                return false;
            }
            const std::int64_t y = TICKS * value - tick;
            lowest = run_has_reading ? std::min(lowest, y) : y;
            highest = run_has_reading ? std::max(highest, y) : y;
            run_has_reading = true;
            if (highest - lowest >= TICKS + std::int64_t{lag}) {
                why = std::string("the clock runs ") + (y == highest ? "ahead of" : "behind") +
                      " its ticks" + at() + " (it reads " + shown_second(value) + ")";
                return false;
            }
            // The game began at its date, and its ticks cannot run ahead of
            // the clocks that made them due.
            if (TICKS * (value + 1 - start) <= tick - std::int64_t{lag}) {
                why = "the clock reads " + shown_second(value) + at() +
                      ", before the game's date (" + replay.date + ") and its ticks allow";
                return false;
            }
            previous = value;
            first = false;
        }
    }
    return true;
}

bool not_after_present(const Replay& replay, std::int64_t present, std::string& why)
{
    const std::int64_t latest = present + PRESENT_SLACK_SECONDS;
    std::int64_t start = 0;
    if (!date_seconds(replay.date, start)) {
        why = "its date is not a date";
        return false;
    }
    if (start > latest) {
        why = "its date (" + replay.date + ") lies more than a day after the present (" +
              date_text(present) + ")";
        return false;
    }
    for (const ClockRun& values : replay.clock) {
        if (values.calls > 0 && values.value > latest) {
            why = "its clock reads " + shown_second(values.value) +
                  ", more than a day after the present (" + date_text(present) + ")";
            return false;
        }
    }
    return true;
}

bool proves(const Replay& replay, const Course& course, std::string& why)
{
    return seconds_follow_ticks(replay, course, LAG_TICKS, why) &&
           clock_follows_ticks(replay, course, LAG_TICKS, why);
}

}  // namespace rerador::replay
