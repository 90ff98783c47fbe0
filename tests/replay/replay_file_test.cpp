// The replay file: what a recorder collects comes back whole and in order,
// a long game stays small, and every kind of bad file is refused with one
// line, without reading past its end.
#include "replay/replay_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "process.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/replay_store.h"

using namespace rerador;
using namespace rerador::replay;

namespace {

// The keys are pressed one by one into a record that starts as a default InputRecord, so an empty
// list gives the same value as the {} used for a tick with nothing held.
InputRecord keys(std::initializer_list<GameKey> held)
{
    InputRecord input;
    for (GameKey k : held) {
        input.press(k);
    }
    return input;
}

// A short game: five ticks, one box, three clock readings, two seconds.
Replay small_game()
{
    // The tests below depend on this exact order. Second 1 is reported after two ticks, so it
    // belongs to tick index 2. The other second appears only in the total given to finish, so it
    // falls after the fifth tick.
    Recorder r("1.0.0", "2026-12-14T10:00:00Z");
    r.seconds(0);
    r.tick(keys({GameKey::left}));
    r.tick(keys({GameKey::left}));
    r.clock(1000);
    r.seconds(1);
    r.tick(keys({GameKey::space, GameKey::p}));
    r.box(keys({GameKey::enter}));
    r.clock(1000);
    r.tick({});
    r.clock(999);  // a clock set back
    r.tick(keys({GameKey::escape}));
    return r.finish(1785, 2, Ending::leave);
}

// The 32-bit FNV-1a hash, computed here without calling the code under test. Unsigned arithmetic
// wraps modulo 2^32 as the hash requires, and empty data gives the starting value. Reading each
// byte as unsigned char matters: a signed 0xff would widen to 0xffffffff and change the upper bits
// too.
std::uint32_t fnv(const std::string& data)
{
    std::uint32_t h = 2166136261u;
    for (unsigned char c : data) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

// A file around BODY with a header that agrees with it in size and checksum.
std::string file_with_body(const std::string& body, int ticks, int seconds)
{
    // The longest possible line is 5 characters, 20 digits, a space, 8 hex digits and a newline,
    // 35 in all, so 64 bytes hold it with its terminator. Because size and checksum both match the
    // body, a refusal has to come from decoding the body itself.
    char data_line[64];
    std::snprintf(data_line, sizeof data_line, "data %zu %08x\n", body.size(), fnv(body));
    return "rerador replay 1\ngame 1.0.0\ndate 2026-12-14T10:00:00Z\nticks " +
           std::to_string(ticks) + "\nscore 0\nseconds " + std::to_string(seconds) +
           "\nend leave\n" + data_line + body;
}

}  // namespace

TEST(ReplayFile, WhatIsRecordedComesBackInOrder)
{
    const Replay recorded = small_game();
    Replay read;
    std::string error;
    ASSERT_TRUE(decode(encode(recorded), read, error)) << error;
    EXPECT_EQ(read.game_version, "1.0.0");
    EXPECT_EQ(read.date, "2026-12-14T10:00:00Z");
    EXPECT_EQ(read.ticks, 5u);
    EXPECT_EQ(read.score, 1785);
    EXPECT_EQ(read.seconds, 2);
    EXPECT_EQ(read.ending, Ending::leave);
    // The five ticks fold into runs of equal input: Left twice, Space with P, nothing, Escape. The
    // box is not among them.
    EXPECT_EQ(read.inputs.size(), 4u) << "the two ticks of Left are one run";

    Player player(read);
    const std::vector<InputRecord> ticks = {keys({GameKey::left}),
                                            keys({GameKey::left}),
                                            keys({GameKey::space, GameKey::p}),
                                            {},
                                            keys({GameKey::escape})};
    // Index 2 is the first to show 1, because the second was reported after ticks 0 and 1 and
    // before tick 2.
    const std::vector<std::int32_t> seconds_at_start = {0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        InputRecord input;
        ASSERT_TRUE(player.next_tick(input)) << "tick " << i;
        EXPECT_EQ(input, ticks[i]) << "tick " << i;
        EXPECT_EQ(player.seconds_by(static_cast<std::uint32_t>(i)), seconds_at_start[i]);
    }
    EXPECT_EQ(player.seconds_by(5), 2) << "the second counted after the last tick";
    // Clock readings and boxes are queues of their own: they can be taken after all the ticks,
    // though they were recorded between them. The repeated 1000 must come back twice, and the step
    // back to 999 unchanged.
    EXPECT_EQ(player.next_clock(), 1000);
    EXPECT_EQ(player.next_clock(), 1000);
    EXPECT_EQ(player.next_clock(), 999);
    EXPECT_EQ(player.next_box(), keys({GameKey::enter}));
    // This holds only once all three readings and the box have been taken, since leftovers count
    // as a divergence.
    EXPECT_FALSE(player.diverged());
    InputRecord past;
    EXPECT_FALSE(player.next_tick(past));
    EXPECT_TRUE(player.ran_out());
}

TEST(ReplayFile, AskingForWhatWasNotRecordedOrLeavingSomeUnusedIsADivergence)
{
    const Replay recorded = small_game();
    Player asks_more(recorded);
    // Three readings were recorded, so the fourth request has nothing to answer it.
    for (int i = 0; i < 4; ++i) {
        asks_more.next_clock();
    }
    EXPECT_TRUE(asks_more.diverged());
    Player uses_less(recorded);
    // One reading of three and the only box are taken, which leaves the readings 1000 and 999.
    uses_less.next_clock();
    uses_less.next_box();
    EXPECT_TRUE(uses_less.diverged()) << "two clock readings left unused";
}

TEST(ReplayFile, TenMinutesOfPlayTakeAFewKilobytes)
{
    // A busy player: the keys change every fifth tick, the clock once a second.
    constexpr int TICKS = 10 * 60 * 50;
    // 30000 ticks with a change every fifth make 6000 runs, as neighbouring patterns always
    // differ, even from the last back to the first. The 30 KB limit therefore allows about five
    // bytes a run, with the seconds and 600 distinct clock values included.
    Recorder r("1.0.0", "2026-12-14T10:00:00Z");
    const InputRecord patterns[] = {keys({GameKey::left}),
                                    keys({GameKey::left, GameKey::space}),
                                    keys({GameKey::up}),
                                    keys({GameKey::control, GameKey::shift}),
                                    {}};
    for (int t = 0; t < TICKS; ++t) {
        // The recorder is given the running count on every tick, not an increment, so 50 calls in
        // a row repeat the same number.
        r.seconds(t / 50);
        r.tick(patterns[(t / 5) % 5]);
        r.clock(1000000000 + t / 50);
    }
    const std::string bytes = encode(r.finish(20000, TICKS / 50, Ending::defeat));
    EXPECT_LT(bytes.size(), 30u * 1024) << bytes.size() << " bytes";
    Replay read;
    std::string error;
    EXPECT_TRUE(decode(bytes, read, error)) << error;
}

TEST(ReplayFile, BadFilesAreRefusedWithOneLine)
{
    const std::string good = encode(small_game());
    // The data starts just after the newline that ends the "data " line, the last line of the
    // header.
    const std::size_t body_start = good.find('\n', good.find("data ")) + 1;

    // These four are altered as Replay values and then encoded, so the contradiction lies in the
    // content and not in damaged bytes. Here the header says six ticks while the runs add up to
    // five.
    Replay ticks_short = small_game();
    ticks_short.ticks += 1;
    Replay seconds_off = small_game();
    seconds_off.seconds = 3;
    Replay unknown_key = small_game();
    unknown_key.inputs[0].input.held = 0x8000;
    Replay empty_run = small_game();
    // The first run held two ticks. Taking the same two off the total keeps the sum right, so the
    // empty run is the only thing wrong.
    empty_run.inputs[0].ticks = 0;
    empty_run.ticks -= 2;

    std::string flipped = good;
    // XOR with 0x10 always changes exactly one bit and leaves the length alone, so the size in the
    // header still matches.
    flipped[body_start + 1] = static_cast<char>(flipped[body_start + 1] ^ 0x10);

    // In the cases built by file_with_body, ff ff ff ff 0f is the varint for 4294967295, a count
    // far beyond a five-byte body, and twelve ff bytes all say that another byte follows. Several
    // text cases stop right after their bad line, and the error must still name that field.
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;  // part of the error line
    } const cases[] = {
        {"empty", "", "not a replay"},
        {"junk", "GIF89a\x01\x02\x03 junk\n", "not a replay"},
        {"another format", "rerador replay 2\n" + good.substr(good.find('\n') + 1), "format 2"},
        {"header cut short", good.substr(0, good.find("score")), "cut short"},
        {"data cut short", good.substr(0, good.size() - 3), "cut short"},
        {"data after the end", good + "x", "after the recording"},
        {"one byte damaged", flipped, "checksum"},
        {"ticks not matching the data", encode(ticks_short), "ticks"},
        {"seconds not matching the data", encode(seconds_off), "seconds"},
        {"a key no game has", encode(unknown_key), "damaged"},
        {"a run of no ticks", encode(empty_run), "damaged"},
        {"a count larger than the file", file_with_body("\xff\xff\xff\xff\x0f", 0, 0), "damaged"},
        {"a varint that never ends", file_with_body(std::string(12, '\xff'), 0, 0), "damaged"},
        {"a tick count too large",
         "rerador replay 1\ngame 1\ndate d\nticks 99999999999999999999999\n", "ticks"},
        {"a negative score", "rerador replay 1\ngame 1\ndate d\nticks 1\nscore -5\n", "score"},
        {"an unknown ending",
         "rerador replay 1\ngame 1\ndate d\nticks 0\nscore 0\nseconds 0\nend won\ndata 4 0\n",
         "end"},
        {"a line without end", "rerador replay 1\ngame " + std::string(300, 'x') + "\n", "cut"},
    };
    for (const Case& c : cases) {
        // A fresh error for each case keeps an earlier message from satisfying the check.
        Replay read;
        std::string error;
        EXPECT_FALSE(decode(c.bytes, read, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": one line";
    }
}

TEST(ReplayStore, TheOldestArePrunedExceptThoseKept)
{
    const std::string dir = test_process::make_temp_dir();
    const std::string folder = dir + "/replays";
    const Replay game = small_game();
    std::string error;
    // Numbers 0 and 2 are pruned, leaving KEPT_REPLAYS + 1 files: the one kept by name does not
    // use up a place.
    const std::size_t total = KEPT_REPLAYS + 3;  // one kept by name: the two oldest others go
    char name[32];
    for (std::size_t i = 0; i < total; ++i) {
        // Zero padding makes the order of the names the same as the order of saving.
        std::snprintf(name, sizeof name, "20261214-%06zu", i);
        // Pruning happens inside save, so the name to keep is passed on every call, even before
        // that file exists. An empty result means the save failed.
        ASSERT_NE(save(folder, name, game, {"20261214-000001"}, error), "") << error;
    }
    Replay read;
    EXPECT_FALSE(load(folder + "/20261214-000000.replay", read, error)) << "the oldest went";
    EXPECT_TRUE(load(folder + "/20261214-000001.replay", read, error)) << "kept: " << error;
    EXPECT_FALSE(load(folder + "/20261214-000002.replay", read, error));
    EXPECT_TRUE(load(folder + "/20261214-000003.replay", read, error)) << error;
    std::snprintf(name, sizeof name, "20261214-%06zu", total - 1);
    EXPECT_TRUE(load(folder + "/" + name + ".replay", read, error)) << error;
    // The last successful load was the newest file, so this checks its content as well as its
    // survival.
    EXPECT_EQ(read.score, game.score);
    EXPECT_FALSE(load(folder, read, error)) << "a folder is not a replay";
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    test_process::remove_tree(dir);
}

TEST(ReplayFile, AFocusLostIsKeptAtItsTick)
{
    Recorder r("1.0.0", "2026-12-14T10:00:00Z");
    r.seconds(0);
    r.tick(keys({GameKey::left}));
    // Losing focus is stored like a held key, so this tick differs from the one before although
    // Left stays down, and the two must not merge into one run.
    r.tick(keys({GameKey::left, GameKey::focus_lost}));
    r.box(keys({GameKey::enter}));
    r.tick(keys({GameKey::escape}));
    Replay read;
    std::string error;
    ASSERT_TRUE(decode(encode(r.finish(0, 0, Ending::leave)), read, error)) << error;
    Player player(read);
    // The box recorded before the last tick must not appear in this sequence or shift it.
    for (const InputRecord& want :
         {keys({GameKey::left}), keys({GameKey::left, GameKey::focus_lost}),
          keys({GameKey::escape})}) {
        InputRecord input;
        ASSERT_TRUE(player.next_tick(input));
        EXPECT_EQ(input, want);
    }
}
