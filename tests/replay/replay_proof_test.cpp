// The seconds and clock readings a replay claims, against the ticks its
// playback ran: what a real game under any load can give passes, what the
// ticks rule out is refused with its reason. Escaped file bytes and the
// strict date go with them.
#include "replay/replay_proof.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "replay/calendar.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "store/printable.h"

using namespace rerador;
using namespace rerador::replay;

namespace {

constexpr char DATE[] = "2026-12-14T10:00:00Z";
// DATE and START have to change together: the clock cases offset their readings from START while
// the replay carries DATE, and the strict date test checks that one reads as the other.
constexpr std::int64_t START = 1797242400;  // DATE in seconds

// Keys, clock and boxes stay empty, and the count of seconds is taken from the list's length, so
// the two cannot disagree and a refusal comes from where the seconds fall.
Replay game(std::uint32_t ticks, std::vector<std::uint32_t> second_ticks)
{
    Replay r;
    r.date = DATE;
    r.ticks = ticks;
    // The size is read before the next line moves the list away; swapped, the count would come
    // from a moved-from vector.
    r.seconds = static_cast<std::int32_t>(second_ticks.size());
    r.second_ticks = std::move(second_ticks);
    return r;
}

}  // namespace

// Ticks count from 0 and a second takes 50 of them, so without a box the seconds are due at ticks
// 50, 100, 150 and so on, while a box starts a new count from its own tick. The lag is how many
// ticks early a second may be noted: at 20 instead of 50 it needs a lag of 30, and 29 refuses it.
// A game of 200 ticks ends with tick 199, so no second is due at 200.
TEST(ReplayProof, SecondsFollowTheTicksOfEachRunOfTheClocks)
{
    struct Case {
        const char* name;
        std::uint32_t ticks;
        std::vector<std::uint32_t> boxes;
        std::vector<std::uint32_t> seconds;
        // Rows with neighbouring lags pin the exact limit. With a box at tick 100 the next second
        // is due at 150; noted at 101 it is 49 ticks early, so a lag of 49 passes and 48 does not.
        std::uint32_t lag;
        bool passes;
    } const cases[] = {
        {"one every 50 ticks", 200, {}, {50, 100, 150}, 0, true},
        {"recorded a tick late, as a race allows", 200, {}, {51, 101, 150}, 0, true},
        {"none in 1000 ticks", 1000, {}, {}, LAG_TICKS, false},
        {"a second missing at the end", 200, {}, {50, 100}, 0, false},
        {"an hour after the last tick",
         200,
         {},
         std::vector<std::uint32_t>(3600, 200),
         LAG_TICKS,
         false},
        {"each a second early", 300, {}, {0, 50, 100, 150, 200, 250}, 0, false},
        // Ticks 30 late: fewer have started when each second is counted.
        {"a late loop", 300, {}, {20, 70, 120, 170, 220, 270}, 30, true},
        {"the same refused with less lag", 300, {}, {20, 70, 120, 170, 220, 270}, 29, false},
        // A box at tick 75 restarts the count: its second comes 50 ticks after.
        {"the part of a second lost at a box", 200, {75}, {50, 125, 175}, 0, true},
        {"seconds that ignore the box", 200, {75}, {50, 100, 150}, 0, false},
        {"the same within a lag of 25", 200, {75}, {50, 100, 150}, 25, true},
        {"counted in a box's tick before it opened", 160, {100}, {50, 101, 150}, 0, true},
        // A third second by tick 101: either side of the box, only a late loop explains it.
        {"counted in a box's tick after it closed", 160, {100}, {50, 100, 101}, 49, true},
        {"the same with less lag", 160, {100}, {50, 100, 101}, 48, false},
        {"two boxes in one tick", 200, {75, 75}, {50, 125, 175}, 0, true},
        {"no tick at all", 0, {}, {}, 0, true},
    };
    for (const Case& c : cases) {
        Course course;
        course.box_ticks = c.boxes;
        std::string why;
        EXPECT_EQ(seconds_follow_ticks(game(c.ticks, c.seconds), course, c.lag, why), c.passes)
            << c.name << ": " << why;
        if (!c.passes) {
            EXPECT_NE(why.find("could not have been counted"), std::string::npos) << c.name;
        }
    }
}

// The lag is granted to the game as a whole. Were it spent afresh after each box, a game with many
// boxes could be out by any number of seconds.
TEST(ReplayProof, ManyRunsOfTheClocksStretchNoSeconds)
{
    // A box screen every 500 ticks: each run alone could hide its ten
    // seconds within the lag, the whole game cannot.
    Course boxes_every_500;
    // Boxes at 500, 1000 and on to 4500 cut the 5000 ticks into ten runs: about 100 seconds of
    // play, against none claimed.
    for (std::uint32_t b = 500; b < 5000; b += 500) {
        boxes_every_500.box_ticks.push_back(b);
    }
    std::string why;
    EXPECT_FALSE(seconds_follow_ticks(game(5000, {}), boxes_every_500, LAG_TICKS, why));
    EXPECT_NE(why.find("its 0 seconds could not"), std::string::npos) << why;

    // A box in every tick of 100: two seconds in each run is 200 seconds.
    Course box_each_tick;
    std::vector<std::uint32_t> two_each;
    // Of the two seconds in a tick, one can be explained as counted before its box opened and one
    // as counted after it closed, so a tick taken alone proves little. The 100 ticks together are
    // just two seconds of play.
    for (std::uint32_t t = 1; t < 100; ++t) {
        box_each_tick.box_ticks.push_back(t);
        two_each.insert(two_each.end(), {t, t});
    }
    EXPECT_FALSE(seconds_follow_ticks(game(100, two_each), box_each_tick, LAG_TICKS, why));
}

// Between boxes the readings must keep pace with the ticks, within the lag, and not go back.
// Across a box the clock may leap ahead, since a box takes time but no ticks. A reading before the
// game's date is refused wherever it falls.
TEST(ReplayProof, ClockReadingsFollowTheTicksOutsideTheBoxes)
{
    // Readings once a tick from tick 100 on, as the target takes them.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> boxes;
        std::int64_t (*value)(std::uint32_t tick);
        // For the stopped clock, 50 ticks a second would bring the reading to START + 7 by tick
        // 399. START + 2 is then five seconds, or 250 ticks, behind: past a lag of 100, within one
        // of 250.
        std::uint32_t lag;
        const char* refusal;  // nullptr: passes
    } const cases[] = {
        {"a second every 50 ticks", {}, [](std::uint32_t t) { return START + t / 50; }, 0, nullptr},
        {"an hour's jump across a box",
         {200},
         [](std::uint32_t t) { return START + t / 50 + (t > 200 ? 3600 : 0); },
         0,
         nullptr},
        {"the same jump during play",
         {},
         [](std::uint32_t t) { return START + t / 50 + (t > 200 ? 3600 : 0); },
         LAG_TICKS,
         "runs ahead of its ticks at tick 201"},
        {"stopped", {}, [](std::uint32_t) { return START + 2; }, 100, "runs behind its ticks"},
        {"stopped, within a lag of 250", {}, [](std::uint32_t) { return START + 2; }, 250, nullptr},
        {"a second back",
         {},
         [](std::uint32_t t) { return START + t / 50 - (t > 250 ? 1 : 0); },
         LAG_TICKS,
         "goes back"},
        {"1970",
         {},
         [](std::uint32_t) { return std::int64_t{0}; },
         LAG_TICKS,
         "the clock reads 1970-01-01T00:00:00Z at tick 100, before the game's date"},
        {"the date later than its ticks allow",
         {},
         [](std::uint32_t t) { return START + t / 50 - 4; },
         0,
         "before the game's date"},
    };
    // A right clock shows START + 2 at this first reading. The last row gives 100 / 50 - 4, so
    // START - 2, which is before the date.
    constexpr std::uint32_t FIRST = 100;
    constexpr std::uint32_t TICKS = 400;
    for (const Case& c : cases) {
        Replay r = game(TICKS, {});
        Course course;
        course.box_ticks = c.boxes;
        for (std::uint32_t t = FIRST; t < TICKS; ++t) {
            const std::int64_t v = c.value(t);
            // Equal readings in a row share one entry with a count, as the replay keeps them. A
            // new entry starts at 0 calls because the increment below counts this reading too. The
            // first row ends with six entries, START + 2 to START + 7, of 50 calls each.
            if (r.clock.empty() || r.clock.back().value != v) {
                r.clock.push_back({v, 0});
            }
            ++r.clock.back().calls;
        }
        // Says where those calls fell: one in each tick from 100 on, 300 in all, the same as the
        // calls summed over the clock's entries.
        course.readings.push_back({FIRST, TICKS - FIRST});
        std::string why;
        EXPECT_EQ(clock_follows_ticks(r, course, c.lag, why), c.refusal == nullptr)
            << c.name << ": " << why;
        if (c.refusal != nullptr) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(ReplayProof, NothingLiesMoreThanADayAfterThePresent)
{
    // The verifier's present, a day before DATE: DATE itself is the last
    // second allowed.
    constexpr std::int64_t PRESENT = START - PRESENT_SLACK_SECONDS;
    // 2^62 seconds lie past the years the calendar can write, so that refusal shows the bare
    // number where the others show a date.
    constexpr std::int64_t FAR = std::int64_t{1} << 62;
    struct Case {
        const char* name;
        const char* date;
        std::vector<std::int64_t> readings;
        const char* refusal;  // nullptr: passes
    } const cases[] = {
        {"dated a day after the present, to the second", DATE, {}, nullptr},
        {"a second later",
         "2026-12-14T10:00:01Z",
         {},
         "its date (2026-12-14T10:00:01Z) lies more than a day after the present "
         "(2026-12-13T10:00:00Z)"},
        {"readings up to the last second", "2026-12-13T09:00:00Z", {START - 3600, START}, nullptr},
        {"a reading a second later",
         "2026-12-13T09:00:00Z",
         {START - 3600, START + 1},
         "its clock reads 2026-12-14T10:00:01Z, more than a day after the present"},
        {"a reading past the calendar",
         "2026-12-13T09:00:00Z",
         {FAR},
         "its clock reads 4611686018427387904, more than a day after the present"},
    };
    for (const Case& c : cases) {
        Replay r = game(100, {});
        // Replaces the DATE that game() set. The rows with readings are dated an hour before the
        // present, so the date passes and a refusal can come from a reading alone.
        r.date = c.date;
        for (const std::int64_t v : c.readings) {
            r.clock.push_back({v, 1});
        }
        std::string why;
        EXPECT_EQ(not_after_present(r, PRESENT, why), c.refusal == nullptr)
            << c.name << ": " << why;
        if (c.refusal != nullptr) {
            EXPECT_NE(why.find(c.refusal), std::string::npos) << c.name << ": " << why;
        }
    }
}

TEST(ReplayProof, ThePlaybackNotesWhereTheBoxesAndReadingsFell)
{
    // The first reading and the box both come after two ticks, so they fall in tick 1, counting
    // from 0; the last reading falls in tick 2.
    Recorder recorder("1.0.0", DATE);
    recorder.tick({});
    recorder.tick({});
    recorder.clock(START);
    recorder.box({});
    recorder.tick({});
    recorder.clock(START);
    const Replay recorded = recorder.finish(0, 0, Ending::leave);
    // Playback asks for ticks, readings and boxes in the order they were recorded, because the
    // player files each box and reading under the tick it has reached when asked.
    Player player(recorded);
    InputRecord input;
    player.next_tick(input);
    player.next_tick(input);
    player.next_clock();
    player.next_box();
    player.next_tick(input);
    player.next_clock();
    EXPECT_EQ(player.course().box_ticks, std::vector<std::uint32_t>({1}));
    // A span is a first tick and a count of ticks, so the readings in ticks 1 and 2 join into one
    // span that starts at 1 and is two long.
    EXPECT_EQ(player.course().readings, std::vector<TickSpan>({{1, 2}}));
}

// The shape is fixed and the day and hour must exist: 2023 has no 29 February, and 24:00 is
// refused. "+026" fills the four places of a year, so a number parser that takes a sign would let
// it through.
TEST(ReplayProof, DatesAreReadStrictly)
{
    struct Case {
        const char* text;
        bool valid;
        std::int64_t seconds;
    } const cases[] = {
        {"1970-01-01T00:00:00Z", true, 0},          {DATE, true, START},
        {"2024-02-29T23:59:59Z", true, 1709251199}, {"2023-02-29T00:00:00Z", false, 0},
        {"2026-12-14T24:00:00Z", false, 0},         {"2026-13-01T00:00:00Z", false, 0},
        {"2026-12-14T10:00:00", false, 0},          {"2026-12-14 10:00:00Z", false, 0},
        {"+026-12-14T10:00:00Z", false, 0},         {"2026-12-14T10:00:00Z ", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 because the 1970 row expects 0, which a reader that set nothing would
        // otherwise appear to give.
        std::int64_t seconds = -1;
        EXPECT_EQ(date_seconds(c.text, seconds), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(seconds, c.seconds) << c.text;
            EXPECT_EQ(date_text(seconds), c.text);
        }
    }
}

// A backslash is doubled so that an escape spelled out in the file cannot be mistaken for one made
// from a raw byte.
TEST(ReplayProof, FileBytesAreShownAsPrintableAscii)
{
    constexpr std::size_t ALL = std::string_view::npos;
    struct Case {
        // A string with its own length, since the row with a NUL holds 11 bytes and a plain C
        // string would end after the first three.
        std::string bytes;
        // Counts bytes of input, not characters shown: four bytes of the coloured text are ESC, [,
        // 3 and 1, which take seven characters before the dots. Text of exactly the limit gets no
        // dots.
        std::size_t max_bytes;
        const char* shown;
    } const cases[] = {
        {"plain text 1.0", ALL, "plain text 1.0"},
        {"\x1b]0;title\x07", ALL, "\\x1b]0;title\\x07"},
        {std::string("nul\0tab\tnl\n", 11), ALL, "nul\\x00tab\\x09nl\\x0a"},
        {"back\\slash", ALL, "back\\\\slash"},
        {"\xc3\xa9\x7f\xff", ALL, "\\xc3\\xa9\\x7f\\xff"},
        {"\x1b[31mred", 4, "\\x1b[31..."},
        {"four", 4, "four"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store::printable(c.bytes, c.max_bytes), c.shown);
    }
}
