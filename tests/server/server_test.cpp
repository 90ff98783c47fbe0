// The server's pure parts: what it accepts at the door, how it escapes and
// times, the rate it allows, and the bound on a replay's size.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/verify.h"
#include "protocol/leaderboard.h"
#include "server/pages.h"
#include "server/play.h"
#include "server/rate_limit.h"
#include "server/submission.h"

namespace rerador::server {
namespace {

// One table drives three checks through a function pointer. A name is 1 to 16 bytes of printable
// ASCII with no space at either end, a key is exactly 64 lower-case hex digits, and an id has 16
// to 64 characters.
TEST(Door, NamesKeysAndIds)
{
    const std::string key(64, 'f');
    struct Case {
        const char* what;
        bool (*check)(std::string_view);
        std::string text;
        bool valid;
    };
    // Markup passes as a name because the pages escape it when they show it. The path is 17
    // characters long, within the length an id may have, so its characters refuse it and not its
    // length.
    const Case cases[] = {
        {"one letter", protocol::is_valid_name, "a", true},
        {"sixteen", protocol::is_valid_name, "abcdefghijklmnop", true},
        {"seventeen", protocol::is_valid_name, "abcdefghijklmnopq", false},
        {"empty", protocol::is_valid_name, "", false},
        {"inner space", protocol::is_valid_name, "a b", true},
        {"leading space", protocol::is_valid_name, " ab", false},
        {"trailing space", protocol::is_valid_name, "ab ", false},
        {"markup is printable", protocol::is_valid_name, "<script>", true},
        {"tab", protocol::is_valid_name, "a\tb", false},
        {"DEL", protocol::is_valid_name, "a\x7f", false},
        {"UTF-8", protocol::is_valid_name, "caf\xc3\xa9", false},
        {"key", protocol::is_valid_key, key, true},
        {"key upper case", protocol::is_valid_key, std::string(64, 'F'), false},
        {"key short", protocol::is_valid_key, std::string(63, 'f'), false},
        {"key long", protocol::is_valid_key, std::string(65, 'f'), false},
        {"key not hex", protocol::is_valid_key, std::string(63, 'f') + "g", false},
        {"id 16", protocol::is_valid_game_id, std::string(16, '0'), true},
        {"id 64", protocol::is_valid_game_id, key, true},
        {"id 15", protocol::is_valid_game_id, std::string(15, '0'), false},
        {"id 65", protocol::is_valid_game_id, key + "0", false},
        {"id path", protocol::is_valid_game_id, "../../etc/passwd0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(c.text), c.valid) << c.what;
    }
}

TEST(Pages, EscapesEveryMarkupCharacter)
{
    // The ampersand of an entity must not be escaped a second time: < becomes &lt; and not
    // &amp;lt;, which replacing & after the others would give.
    EXPECT_EQ(escape_html("<script>alert('x')</script> & \"q\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
    const std::string page = front_page({{1, "<script>alert(1)</script>", 10, 100, 2,
                                          "2026-01-01T00:00:00Z", "00ff00ff00ff00ff", "1.0.0"}},
                                        {});
    // Searches the whole page, so a bare script tag added to the page's own frame would fail here
    // as well.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

// A tick is two hundredths of a second. 15856 ticks are 317 whole seconds, or 5:17, with 6 ticks
// over, shown as .12. Minutes are not carried into hours, so the longest game reads as 120 of
// them.
TEST(Pages, TicksAsTime)
{
    const struct {
        long long ticks;
        const char* text;
    } cases[] = {{0, "0:00.00"},
                 {1, "0:00.02"},
                 {TICKS_PER_SECOND, "0:01.00"},
                 {15856, "5:17.12"},
                 {MAX_GAME_TICKS, "120:00.00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ticks_as_time(c.ticks), c.text) << c.ticks;
    }
}

TEST(RateLimit, AFullBucketThenOneTokenAtItsPace)
{
    using namespace std::chrono_literals;
    // The number is both the bucket's size and its pace: six calls pass at once, then one more for
    // every ten seconds waited.
    RateLimit rate(6);  // one every 10 s
    // The time is handed to each call, so the test moves it by hand and needs no sleep.
    const auto start = RateLimit::Clock::time_point{} + 1h;
    int retry = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(rate.allow("a", start, retry)) << i;
    }
    EXPECT_FALSE(rate.allow("a", start, retry));
    EXPECT_EQ(retry, 10);
    EXPECT_TRUE(rate.allow("b", start, retry)) << "another address has its own bucket";
    // Four seconds bring 0.4 of a token, which leaves six seconds to wait. Refused calls cost
    // nothing: at ten seconds there is one whole token, and the next call at that same moment
    // finds the bucket empty.
    EXPECT_FALSE(rate.allow("a", start + 4s, retry));
    EXPECT_EQ(retry, 6);
    EXPECT_TRUE(rate.allow("a", start + 10s, retry));
    EXPECT_FALSE(rate.allow("a", start + 10s, retry));
    EXPECT_TRUE(rate.allow("a", start + 1h, retry));
}

// The worst game the format can hold: the keys, the clock and a box answer
// changing at every tick, a second counted at every tick.
TEST(ReplayBound, HoldsTheWorstFileOfThatLength)
{
    constexpr std::uint32_t TICKS = 5000;
    replay::Replay worst;
    worst.game_version = std::string(150, '9');
    worst.date = std::string(150, 'Z');
    worst.ticks = TICKS;
    worst.score = std::numeric_limits<std::int32_t>::min();
    for (std::uint32_t t = 0; t < TICKS; ++t) {
        // All keys and none take turns, so no two neighbouring ticks can share a run and 5000
        // ticks give 5000 runs of one tick.
        const auto keys = static_cast<std::uint16_t>(t % 2 == 0 ? ALL_GAME_KEYS : 0);
        worst.inputs.push_back({InputRecord{keys}, 1});
        // Steps of 2^62 each way: the longest the encoder takes without overflow.
        constexpr std::int64_t FAR = std::int64_t{1} << 62;
        worst.clock.push_back({t % 2 == 0 ? FAR : 0, 1});
        worst.boxes.push_back(InputRecord{ALL_GAME_KEYS});
        worst.second_ticks.push_back(t);
    }
    worst.seconds = static_cast<std::int32_t>(TICKS);
    // The bound may be generous but not short: a file longer than largest_file says would break
    // the limit for a game of that many ticks.
    EXPECT_LE(replay::encode(worst).size(), replay::largest_file(TICKS));
    EXPECT_LE(largest_verified_file(), replay::MAX_FILE_BYTES);
}

// A game's play is what the rules replay: the header and the seconds can be
// rewritten, and runs split otherwise, without making it another game.
TEST(Play, IdentityIsThePlayNotTheFile)
{
    // The key runs, 100 and 200, add up to the 300 ticks. The rows that alter them keep that sum,
    // as 101 and 199 do, so an id that changes does so for the play and not for the length.
    replay::Replay base;
    base.game_version = "1.0.0";
    base.date = "2026-12-14T10:00:00Z";
    base.ticks = 300;
    base.inputs = {{InputRecord{1}, 100}, {InputRecord{0}, 200}};
    base.clock = {{1797242500, 50}, {1797242501, 50}};
    base.boxes = {InputRecord{32}};
    base.second_ticks = {50, 100};
    const std::string id = play_id(base);
    EXPECT_EQ(id.size(), 32u);
    struct Case {
        const char* what;
        void (*change)(replay::Replay&);
        bool same;
    } const cases[] = {
        {"another date, version and score",
         [](replay::Replay& r) {
             r.date = "2020-01-01T00:00:00Z";
             r.game_version = "9.9.9";
             r.score = 99999;
         },
         true},
        {"other seconds", [](replay::Replay& r) { r.second_ticks = {}; }, true},
        {"a run of keys split in two",
         [](replay::Replay& r) {
             // 40 and 60 ticks of the same keys are the 100 of the base, so the id has to treat
             // equal neighbouring runs as one.
             r.inputs = {{InputRecord{1}, 40}, {InputRecord{1}, 60}, {InputRecord{0}, 200}};
         },
         true},
        {"a run of readings split in two",
         [](replay::Replay& r) {
             r.clock = {{1797242500, 20}, {1797242500, 30}, {1797242501, 50}};
         },
         true},
        {"a key held a tick longer",
         [](replay::Replay& r) {
             r.inputs = {{InputRecord{1}, 101}, {InputRecord{0}, 199}};
         },
         false},
        {"a reading a second later",
         [](replay::Replay& r) {
             r.clock = {{1797242500, 50}, {1797242502, 50}};
         },
         false},
        {"another box answer", [](replay::Replay& r) { r.boxes = {InputRecord{0}}; }, false},
        {"the boxes' answer moved to the clock",
         [](replay::Replay& r) {
             // The number 32 leaves the boxes and joins the end of the readings. An id made from
             // one undivided stream of numbers could come out the same; this row demands that the
             // lists be told apart.
             r.boxes.clear();
             r.clock.push_back({32, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, so that changes do not add up from one row to the next.
        replay::Replay changed = base;
        c.change(changed);
        EXPECT_EQ(play_id(changed) == id, c.same) << c.what;
    }
}

// A minute is 3000 ticks, and the answer is the whole minutes less one, or 0 where that would fall
// below it. 8999 ticks hold two whole minutes and give 1, 9000 hold three and give 2, 18500 hold
// six and give 5.
TEST(Play, TheTellingMinuteIsTheLastWholeOneBeforeTheLastMinute)
{
    const struct {
        std::uint32_t ticks;
        std::uint32_t minute;
    } cases[] = {{0, 0},    {5999, 0}, {6000, 1},  {8999, 1},
                 {9000, 2}, {9001, 2}, {18000, 5}, {18500, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(telling_minute(c.ticks), c.minute) << c.ticks;
    }
}

// Marks come from the unlock on, each carrying every minute before it.
TEST(Play, MarksChainTheMinutesFromTheUnlockOn)
{
    // Minutes 1 and 2 come before the unlock and get no mark of their own, yet their states count
    // towards the hash of minute 3.
    const std::vector<MinuteState> game = {
        {1, false, "a"}, {2, false, "b"}, {3, true, "c"}, {4, true, "d"}};
    const std::vector<Mark> marks = play_marks(game, 5 * TICKS_PER_MINUTE);
    // Ends the test when the count is off, since the lines below index both marks.
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].minute, 3u);
    EXPECT_EQ(marks[1].minute, 4u);
    EXPECT_FALSE(marks[0].last);
    EXPECT_TRUE(marks[1].last) << "minute 4 is the telling minute of a five-minute game";
    EXPECT_EQ(marks[0].hash.size(), 16u);

    std::vector<MinuteState> other_opening = game;
    // Minute 1 lies two minutes before the first mark, and the change still has to reach both
    // hashes.
    other_opening[0].state = "A";
    const std::vector<Mark> other = play_marks(other_opening, 5 * TICKS_PER_MINUTE);
    EXPECT_NE(other[0].hash, marks[0].hash) << "an earlier minute differs";
    EXPECT_NE(other[1].hash, marks[1].hash);

    std::vector<MinuteState> other_ending = game;
    // The chain runs forward: a change in minute 4 alters that minute's mark and leaves the one
    // for minute 3 as it was, so marks show how far two games went alike.
    other_ending[3].state = "D";
    const std::vector<Mark> ending = play_marks(other_ending, 5 * TICKS_PER_MINUTE);
    EXPECT_EQ(ending[0].hash, marks[0].hash) << "the same first three minutes";
    EXPECT_NE(ending[1].hash, marks[1].hash);
}

}  // namespace
}  // namespace rerador::server
