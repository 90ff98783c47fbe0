// The best games: the file's format, the table's order and bound, damaged
// files and failing system calls, each on a private temporary folder.
#include "best/best_games.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "process.h"
#include "store/failing_calls.h"
#include "store/safe_file.h"

using namespace rerador;
using namespace rerador::best;
using rerador::store::file_calls;
using rerador::store::posix_file_calls;
using test_process::one_line;

namespace {

// One fixed date for the built games, so that formatted lines and the printed table can be
// compared character for character.
constexpr char a_date[] = "2026-12-14T12:21:54+0100";

// Seconds follow from the score, so 4211 points give 421 seconds in the expected texts. The
// victory mark keeps its default; a test that needs a win sets it on the game afterwards.
Game game(std::int32_t score, const std::string& id, Ending ending = Ending::leave)
{
    Game g;
    g.score = score;
    g.seconds = score / 10;
    g.ending = ending;
    g.date = a_date;
    g.id = id;
    return g;
}

// Keeps the order of the games, so comparing ids checks the ranking as well as which games are
// there.
std::vector<std::string> ids_of(const std::vector<Game>& games)
{
    std::vector<std::string> ids;
    for (const Game& g : games) {
        ids.push_back(g.id);
    }
    return ids;
}

// Each test gets its own temporary directory. The table lives one folder below it, which SetUp
// does not create: the first record or put has to make it.
class BestGames : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = test_process::make_temp_dir();
        folder_ = dir_ + "/rerador";
        path_ = folder_ + "/" + table_file;
    }
    void TearDown() override
    {
        // The file calls are a global table, so they are put back here even when a test ends
        // early; otherwise an installed failure would reach the next test.
        file_calls = posix_file_calls;
        test_process::remove_tree(dir_);
    }
    // For the runs where nothing should go wrong: any note at all fails the test. KEPT bounds the
    // games in the file.
    Recorded record_quietly(const Game& g, std::size_t kept = default_kept)
    {
        std::vector<std::string> notes;
        const Recorded r = record(g, folder_, notes, kept);
        // The streamed text is evaluated only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(notes.empty()) << notes.front();
        return r;
    }
    // Records G in FOLDER, expecting one note of one line: returned in NOTE.
    static Recorded record_noted(const Game& g, const std::string& folder, std::string& note)
    {
        std::vector<std::string> notes;
        const Recorded r = record(g, folder, notes);
        EXPECT_EQ(notes.size(), 1u);
        // EXPECT does not stop the function, so a missing note must be handled here before front()
        // is reached.
        note = notes.empty() ? "" : notes.front();
        EXPECT_TRUE(one_line(note)) << note;
        return r;
    }
    // Reads the table back from disk, so the tests check what was really stored and not what
    // record returned.
    std::vector<Game> games_on_file()
    {
        std::vector<Game> games;
        std::string why;
        EXPECT_EQ(parse(test_process::read_file(path_), games, why), Parsed::ok) << why;
        return games;
    }
    // Plants a file as a test's starting point, making the folder first. A failed ASSERT leaves
    // only this function; the calling test runs on, already marked as failed.
    void put(const std::string& contents)
    {
        std::string error;
        ASSERT_TRUE(rerador::store::make_folders(folder_, error)) << error;
        ASSERT_TRUE(rerador::store::write_file_atomically(path_, contents, error)) << error;
    }
    // Names in the folder, the lock file left out.
    std::vector<std::string> files()
    {
        std::vector<std::string> names = test_process::names_in(folder_);
        const auto lock = [](const std::string& name) {
            const std::string end = ".lock";
            // The length is compared first because the subtraction is unsigned: a name shorter
            // than the ending would wrap to a huge position and compare would throw.
            return name.size() >= end.size() &&
                   name.compare(name.size() - end.size(), end.size(), end) == 0;
        };
        names.erase(std::remove_if(names.begin(), names.end(), lock), names.end());
        return names;
    }
    std::string dir_;
    std::string folder_;
    std::string path_;
};

TEST(Format, ReadsBackWhatItWrote)
{
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // Covers the largest and the zero score, two equal scores and four different endings.
    std::vector<Game> games = {game(most, "a"), game(4211, "b", Ending::victory_leave),
                               game(4211, "c", Ending::closed), game(0, "d", Ending::defeat)};
    games[1].victory = true;
    games[2].victory = true;
    games[0].seconds = most;
    // The last game takes a real date and a real id, so the reader must accept what the program
    // itself generates, not just the fixed samples.
    games[3].date = now_date();
    games[3].id = new_game_id();
    std::vector<Game> read;
    std::string why;
    ASSERT_EQ(parse(format(games), read, why), Parsed::ok) << why << "\n" << format(games);
    // Stops here on a mismatch, since the loop below indexes both lists by the same count.
    ASSERT_EQ(read.size(), games.size());
    for (std::size_t i = 0; i < games.size(); ++i) {
        EXPECT_EQ(read[i].score, games[i].score) << i;
        EXPECT_EQ(read[i].seconds, games[i].seconds) << i;
        EXPECT_EQ(read[i].ending, games[i].ending) << i;
        EXPECT_EQ(read[i].victory, games[i].victory) << i;
        EXPECT_EQ(read[i].date, games[i].date) << i;
        EXPECT_EQ(read[i].id, games[i].id) << i;
    }
    // What a person opening the file reads.
    EXPECT_EQ(format({games[1]}),
              "rerador best games 1\n4211 421 victory-screen yes 2026-12-14T12:21:54+0100 b\n");
}

TEST(Format, VersionLinesAreHandledAsPromised)
{
    // A valid game follows every version line, so a case marked damaged can owe that only to its
    // first line.
    const std::string a_game = "5 1 defeat no 2026-12-14T12:21:54+0100 x\n";
    struct Case {
        const char* text;
        Parsed parsed;
    };
    // A higher number is newer even when the lines after it make no sense as games, so the version
    // is judged first. A leading zero, a missing number or a trailing space is damage, and so are
    // ten digits, although that number would fit in 32 bits.
    const Case table[] = {
        {"rerador best games 1\n", Parsed::ok},
        {"rerador best games 2\nanything a later format writes\n", Parsed::newer},
        {"rerador best games 17\n", Parsed::newer},
        {"rerador best games 0\n", Parsed::damaged},
        {"rerador best games 01\n", Parsed::damaged},
        {"rerador best games \n", Parsed::damaged},
        {"rerador best games 1 \n", Parsed::damaged},
        {"Rerador best games 1\n", Parsed::damaged},
        {"rerador best games 1234567890\n", Parsed::damaged},
    };
    for (const Case& c : table) {
        std::vector<Game> games;
        std::string why;
        EXPECT_EQ(parse(c.text + a_game, games, why), c.parsed) << c.text;
    }
}

TEST_F(BestGames, ANewerFileIsLeftAsItIsAndTheGameNotRecorded)
{
    const std::string newer = "rerador best games 2\nscore=5 a later layout\n";
    put(newer);
    std::string note;
    const Recorded r = record_noted(game(100, "new"), folder_, note);
    EXPECT_FALSE(r.kept);
    // Scores in a newer layout cannot be read, so no best score is reported either.
    EXPECT_FALSE(r.any_best);
    EXPECT_NE(note.find(path_), std::string::npos) << note;
    EXPECT_EQ(test_process::read_file(path_), newer);
    // The table is alone in the folder: a newer file is not moved aside as a damaged one is.
    EXPECT_EQ(files(), std::vector<std::string>{table_file});
}

TEST_F(BestGames, HigherScoresFirstAndOfEqualScoresTheEarlier)
{
    struct Step {
        std::int32_t score;
        std::size_t place;
        std::int32_t best;
    };
    // The second 50 ranks behind 80 and the earlier 50, so it is third. The second 80 ranks behind
    // 100 and the earlier 80, so it is third too, which gives g4, g2, g5, g1, g3.
    const Step steps[] = {{50, 1, 50}, {80, 1, 80}, {50, 3, 80}, {100, 1, 100}, {80, 3, 100}};
    int n = 0;
    for (const Step& s : steps) {
        const Recorded r = record_quietly(game(s.score, "g" + std::to_string(++n)));
        EXPECT_TRUE(r.kept) << n;
        EXPECT_EQ(r.place, s.place) << n;
        EXPECT_TRUE(r.any_best) << n;
        EXPECT_EQ(r.best_score, s.best) << n;
    }
    EXPECT_EQ(ids_of(games_on_file()), (std::vector<std::string>{"g4", "g2", "g5", "g1", "g3"}));
}

TEST_F(BestGames, TheFileKeepsABoundedNumberOfTheBestGames)
{
    constexpr std::size_t kept = 3;
    for (std::int32_t score : {100, 90, 80}) {
        record_quietly(game(score, "s" + std::to_string(score)), kept);
    }
    // With room for three, 85 goes in below 90 and pushes out 80.
    const Recorded in = record_quietly(game(85, "s85"), kept);
    EXPECT_TRUE(in.kept);
    EXPECT_EQ(in.place, 3u);
    EXPECT_EQ(ids_of(games_on_file()), (std::vector<std::string>{"s100", "s90", "s85"}));

    // Worse than every game of a full file: nothing to keep, nothing changes.
    const std::string before = test_process::read_file(path_);
    // This 85 equals the last game kept but came later, so it would be fourth of three and is
    // dropped. The best score is still reported from the file.
    const Recorded out = record_quietly(game(85, "late85"), kept);
    EXPECT_FALSE(out.kept);
    EXPECT_EQ(out.place, 0u);
    EXPECT_EQ(out.best_score, 100);
    EXPECT_EQ(test_process::read_file(path_), before);
}

TEST_F(BestGames, AGamePastTheTenthIsKeptWithoutAPlace)
{
    // All scores are equal, so only the order of arrival ranks them and the next game must come
    // last.
    for (std::size_t n = 0; n < table_size; ++n) {
        record_quietly(game(1000, "top" + std::to_string(n)));
    }
    const Recorded r = record_quietly(game(1000, "eleventh"));
    EXPECT_TRUE(r.kept);
    EXPECT_EQ(r.place, 0u);
    // The file may hold more games than the table shows; table_ids below must stop at the table's
    // size.
    EXPECT_EQ(games_on_file().size(), table_size + 1);

    std::vector<std::string> ids;
    ASSERT_TRUE(table_ids(folder_, ids));
    ASSERT_EQ(ids.size(), table_size);
    EXPECT_EQ(ids.front(), "top0");
    EXPECT_EQ(ids.back(), "top9");
}

TEST_F(BestGames, ADamagedFileIsMovedAsideAndAFreshTableStarts)
{
    const std::string version = "rerador best games 1\n";
    const std::string good = "5 1 defeat no 2026-12-14T12:21:54+0100 x\n";
    struct Case {
        const char* name;
        std::string contents;
    };
    // The junk case passes its length because it contains zero bytes, at which a string built from
    // the pointer alone would end. The score 2147483648 is one more than a signed 32-bit number
    // holds. The huge file exceeds the read limit by its version line and final newline.
    const Case table[] = {
        {"empty", ""},
        {"cut in the middle of a line", version + good + "4211 95 esc"},
        {"binary junk", std::string("\x7f"
                                    "ELF\x02\x01\x01\0\0\0\xff\xfe\n",
                                    14)},
        {"a line with too many fields", version + "5 1 defeat no 2026-12-14T12:21:54+0100 x y\n"},
        {"a line with too few fields", version + "5 1 defeat no x\n"},
        {"a score out of range", version + "2147483648 1 defeat no 2026-12-14T12:21:54+0100 x\n"},
        {"a negative score", version + "-5 1 defeat no 2026-12-14T12:21:54+0100 x\n"},
        {"seconds that are not a number", version + "5 1e3 defeat no 2026-12-14T12:21:54+0100 x\n"},
        {"an unknown ending", version + "5 1 won no 2026-12-14T12:21:54+0100 x\n"},
        {"a month out of range", version + "5 1 defeat no 2026-13-14T12:21:54+0100 x\n"},
        {"an id with a slash", version + "5 1 defeat no 2026-12-14T12:21:54+0100 ../x\n"},
        {"a blank line", version + good + "\n"},
        {"a huge file", version + std::string(read_limit(default_kept), 'x') + "\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        // Starts each case with no folder, so a file set aside by the case before is not counted
        // among this one's two names.
        test_process::remove_tree(folder_);
        put(c.contents);
        std::string note;
        const Recorded r = record_noted(game(7, "fresh"), folder_, note);
        EXPECT_TRUE(r.kept);
        EXPECT_EQ(r.place, 1u);
        const std::vector<std::string> names = files();
        // Must hold before names[1] is used. The table's own name is expected first and the file
        // set aside second.
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], table_file);
        const std::string aside = folder_ + "/" + names[1];
        EXPECT_NE(note.find(path_), std::string::npos) << note;
        EXPECT_NE(note.find(aside), std::string::npos) << note;
        EXPECT_EQ(test_process::read_file(aside), c.contents) << "kept aside byte for byte";
        EXPECT_EQ(ids_of(games_on_file()), std::vector<std::string>{"fresh"});
    }
}

TEST_F(BestGames, TheTableOfADamagedFileIsUnknownAndTheFileUntouched)
{
    put("rerador best games 1\n4211 95 esc");
    // Begins with an old entry to show that the list is emptied even when the call fails.
    std::vector<std::string> ids = {"stale"};
    EXPECT_FALSE(table_ids(folder_, ids));
    EXPECT_TRUE(ids.empty());
    // Asking for the table only reads: setting a damaged file aside is left to record.
    EXPECT_EQ(files(), std::vector<std::string>{table_file});
}

TEST_F(BestGames, AFailingStepLeavesTheOldTableAndSaysSoInOneLine)
{
    for (const failing_calls::Failure& c : failing_calls::FAILURES) {
        // After the rename the file holds the game, whole.
        const bool kept = c.after_rename;
        SCOPED_TRACE(c.name);
        test_process::remove_tree(folder_);
        record_quietly(game(100, "old"));
        const std::string before = test_process::read_file(path_);
        // Installed after the old game is stored, so only the second record meets the failure.
        failing_calls::install(c.step);
        std::string note;
        const Recorded r = record_noted(game(200, "new"), folder_, note);
        // Restored before the checks and before the next round, whose first record must succeed
        // without a note.
        file_calls = posix_file_calls;
        EXPECT_EQ(r.kept, kept);
        EXPECT_EQ(r.place, kept ? 1u : 0u);
        // When the new game is not stored, the best score still comes from the old table: 100, not
        // 200.
        EXPECT_EQ(r.best_score, kept ? 200 : 100);
        EXPECT_NE(note.find(path_), std::string::npos) << note;
        if (kept) {
            EXPECT_EQ(ids_of(games_on_file()), (std::vector<std::string>{"new", "old"}));
        } else {
            EXPECT_EQ(test_process::read_file(path_), before);
        }
        // No temporary or set-aside file may remain, whichever step failed.
        EXPECT_EQ(files(), std::vector<std::string>{table_file});
    }
}

TEST_F(BestGames, AFolderThatCannotBeMadeIsOneLine)
{
    put("a file where the folder should be");
    // The table's path is now a plain file, so no folder can be made beneath it.
    const std::string below = path_ + "/rerador";
    std::string note;
    const Recorded r = record_noted(game(5, "x"), below, note);
    EXPECT_FALSE(r.kept);
    EXPECT_FALSE(r.any_best);
}

TEST(TableText, AlignsItsColumnsAndSaysWhenThereAreNoGames)
{
    EXPECT_EQ(table_text({}), "No games recorded yet.\n");
    std::vector<Game> games = {game(32500, "a", Ending::victory_leave),
                               game(4211, "b", Ending::defeat), game(80, "c")};
    // Victory is kept apart from the ending: a game won and later lost reads "defeated (won)",
    // while "left at victory" already says it and gets no addition.
    games[0].victory = true;
    games[1].victory = true;
    EXPECT_EQ(table_text(games),
              "Place  Score  Seconds  Ended            Date\n"
              "    1  32500     3250  left at victory  2026-12-14 12:21\n"
              "    2   4211      421  defeated (won)   2026-12-14 12:21\n"
              "    3     80        8  left             2026-12-14 12:21\n");
}

TEST(GameIds, AreDistinctWithinAProcess)
{
    const std::string first = new_game_id();
    const std::string second = new_game_id();
    EXPECT_NE(first, second);
    // The process id inside the id separates games of different processes; the check above shows
    // that something else separates two games of the same one.
    EXPECT_NE(first.find("-" + std::to_string(getpid()) + "-"), std::string::npos) << first;
}

}  // namespace
