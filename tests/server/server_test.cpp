// The server's pure parts: what it accepts at the door, how it escapes and
// times, the rate it allows, and the bound on a replay's size.
#include <gtest/gtest.h>

#include <chrono>

#include "harness/verify.h"
#include "protocol/leaderboard.h"
#include "server/pages.h"
#include "server/rate_limit.h"
#include "server/submission.h"

namespace rerador::server {
namespace {

TEST(Door, NamesKeysAndIds)
{
    const std::string key(64, 'f');
    struct Case {
        const char* what;
        bool (*check)(std::string_view);
        std::string text;
        bool valid;
    };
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
    EXPECT_EQ(escape_html("<script>alert('x')</script> & \"q\""),
              "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
    const std::string page = front_page(
        {{1, "<script>alert(1)</script>", 10, 100, 2, "2026-01-01T00:00:00Z", "00ff00ff00ff00ff"}},
        {});
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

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
    RateLimit rate(6);  // one every 10 s
    const auto start = RateLimit::Clock::time_point{} + 1h;
    int retry = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(rate.allow("a", start, retry)) << i;
    }
    EXPECT_FALSE(rate.allow("a", start, retry));
    EXPECT_EQ(retry, 10);
    EXPECT_TRUE(rate.allow("b", start, retry)) << "another address has its own bucket";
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
        const auto keys = static_cast<std::uint16_t>(t % 2 == 0 ? ALL_GAME_KEYS : 0);
        worst.inputs.push_back({InputRecord{keys}, 1});
        // Steps of 2^62 each way: the longest the encoder takes without overflow.
        constexpr std::int64_t FAR = std::int64_t{1} << 62;
        worst.clock.push_back({t % 2 == 0 ? FAR : 0, 1});
        worst.boxes.push_back(InputRecord{ALL_GAME_KEYS});
        worst.second_ticks.push_back(t);
    }
    worst.seconds = static_cast<std::int32_t>(TICKS);
    EXPECT_LE(replay::encode(worst).size(), replay::largest_file(TICKS));
    EXPECT_LE(largest_verified_file(), replay::MAX_FILE_BYTES);
}

}  // namespace
}  // namespace rerador::server
