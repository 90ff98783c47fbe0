// `rerador --submit` against a stand-in leaderboard on 127.0.0.1 that answers
// as the real one would in each case: the verdict and its places, the
// refusals and errors as one line each, a server that is not there or never
// answers, and what is remembered and sent.
#include "online/submit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "best/best_games.h"
#include "best/best_replays.h"
#include "online/player_files.h"
#include "process.h"
#include "protocol/leaderboard.h"
#include "replay/recorder.h"
#include "replay/replay_file.h"
#include "replay/replay_store.h"
#include "scoped_env.h"
#include "store/safe_file.h"

using namespace rerador;
using namespace std::chrono_literals;

namespace {

// Short enough for a test, long enough for a loaded machine to answer.
constexpr online::Limits TEST_LIMITS{5s, 3s, 4s, 200ms};

// The stand-in leaderboard, started once for the suite and killed after it
// (and with the test program, should that die first).
class StandIn {
public:
    // Starts the server in a child and waits until it has written its port file, which serves as
    // the sign that it is up. The wait ends after 20 s at the latest; an empty port_ is then what
    // listening() reports as a failed start.
    StandIn() : dir_(test_process::make_temp_dir())
    {
        const std::string port_file = dir_ + "/port";
        log_ = dir_ + "/log";
        pid_ = fork();
        if (pid_ == 0) {
            // Set in the child because fork clears this setting; it does survive the exec that
            // follows.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            execlp("python3", "python3", STAND_IN_SERVER, port_file.c_str(), log_.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only when python3 could not be run. _exit keeps the child from going on as a
            // second copy of the test program.
            _exit(127);
        }
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (access(port_file.c_str(), F_OK) != 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        port_ = test_process::read_file(port_file);
    }
    ~StandIn()
    {
        // The test matters when fork failed: kill with -1 would signal every process the user may
        // signal. The wait reaps the child, so it is gone before its folder is removed.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        test_process::remove_tree(dir_);
    }
    std::string url() const
    {
        return "http://127.0.0.1:" + port_;
    }
    bool listening() const
    {
        return !port_.empty();
    }
    // The submissions it received: "name key body-in-hex content-type" each.
    std::vector<std::string> submissions() const
    {
        // The log is read anew on each call and grows over the whole suite, so tests compare it
        // with a count taken earlier and not with a fixed number.
        std::vector<std::string> lines;
        std::istringstream text(test_process::read_file(log_));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

private:
    std::string dir_;
    std::string log_;
    std::string port_;
    pid_t pid_ = -1;
};

StandIn* stand_in = nullptr;

std::string hex(const std::string& bytes)
{
    // Two digits a byte, high half first: a line end, 0x0a, gives "0a". The loop variable is
    // unsigned so that bytes from 0x80 up do not become negative indexes.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0xf];
    }
    return out;
}

// A port on 127.0.0.1 nobody listens on: bound, then let go.
std::string free_port()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, which lets the system pick a free one; getsockname then
    // reads back which it was, in network byte order.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return std::to_string(ntohs(address.sin_port));
}

struct Submitted {
    int status;
    std::string out;
    std::string err;
};

class Submit : public testing::Test {
protected:
    // One server serves all tests of the suite, since starting it costs far more than a request.
    static void SetUpTestSuite()
    {
        stand_in = new StandIn;
    }
    static void TearDownTestSuite()
    {
        delete stand_in;
        stand_in = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so a server that did not start is
        // reported as such and not as a wrong answer.
        ASSERT_TRUE(stand_in->listening()) << "the stand-in server did not start";
        // The requests go straight to 127.0.0.1, whatever proxy the machine names.
        for (const char* proxy :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            env_.set(proxy, nullptr);
        }
        replay_ = data_.dir() + "/game.replay";
        std::ofstream(replay_, std::ios::binary) << "a recorded game\n";
    }

    // Runs the whole submission in this process, with both output streams caught as text so that
    // tests can check every word printed.
    Submitted submit(const online::SubmitRequest& request)
    {
        std::ostringstream out, err;
        const int status = online::submit_game(request, TEST_LIMITS, out, err);
        return {status, out.str(), err.str()};
    }
    Submitted submit_as(const std::string& name)
    {
        return submit({replay_, stand_in->url(), name});
    }

    ScopedEnv env_;
    // Each test gets its own fixture object and with it new folders, so it starts with no key, no
    // remembered server and no best games, whatever ran before it.
    PrivateFolder config_{"XDG_CONFIG_HOME"};
    PrivateFolder data_{"XDG_DATA_HOME"};
    std::string replay_;
};

// Exactly one line end, and that at the very end: "a\n" passes, while "", "a" and "a\nb\n" do not.
// The test for empty comes first because back() needs a character.
bool one_line(const std::string& text)
{
    return !text.empty() && std::count(text.begin(), text.end(), '\n') == 1 && text.back() == '\n';
}

}  // namespace

TEST_F(Submit, VerifiedGamePrintsItsFiguresAndPlaces)
{
    const Submitted run = submit_as("verified");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string page = stand_in->url() + "/games/0123456789abcdef01";
    // Compared whole, so any extra line fails too. The page address is built from url() because
    // the port can differ from run to run.
    EXPECT_EQ(run.out,
              "Submitted as game 0123456789abcdef01; waiting for the server to replay it.\n"
              "Verified: 32417 points in 7:01.\n"
              "Victory reached after 6:47.\n"
              "Score board: place 3\n"
              "Victory board: place 1\n"
              "Its page: " +
                  page + "\n");
}

TEST_F(Submit, AGameWithoutVictoryIsOnTheScoreBoardAlone)
{
    const Submitted run = submit_as("victoryless");
    EXPECT_EQ(run.status, 0) << run.err;
    // The victory board is still named, as "not placed", but the line with the time of the victory
    // is left out.
    EXPECT_NE(run.out.find("Score board: place 12\nVictory board: not placed\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Victory reached"), std::string::npos) << run.out;
}

TEST_F(Submit, RefusalsAndErrorsAreOneLineAndStatusOne)
{
    struct Case {
        const char* name;      // the stand-in's case
        const char* expected;  // in the line on standard error
    };
    // In "escape" the server's text holds control bytes; they are printed as \x1b and \x0a, so the
    // message can neither colour the terminal nor break into a second line. "forever" and
    // "figureless" run until the 4 s that TEST_LIMITS sets as its third figure, which is the
    // figure their messages quote.
    const Case cases[] = {
        {"refused",
         "the server refused the game: the score recorded (99999) is not the one replayed (1234)"},
        {"escape", "the server refused the game: bad \\x1b[31mred\\x1b[0m\\x0asecond line"},
        {"taken", "the server refused the name: the name taken belongs to another player"},
        {"copied",
         "the server refused the game: this game was submitted first by Ana on 2026-12-14"},
        {"removed", "the leaderboard's operator removed this game from every board"},
        {"large", "the server refused the file as too large: the file is larger than"},
        {"busy", "from this address for now; try again in 42 seconds"},
        {"broken", "the server cannot take the game now (status 500)"},
        {"nodb", "the server cannot take the game now (the database cannot be reached)"},
        {"garbled", "the server took the game but its answer cannot be read"},
        {"bad-id", "the server took the game but its answer cannot be read"},
        {"forever", "the game 0123456789abcdef03 has no verdict after 4 s"},
        {"figureless", "no verdict after 4 s; the last reading gave an answer it cannot read"},
        {"silent", "timed out"},
    };
    for (const Case& c : cases) {
        const Submitted run = submit_as(c.name);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.out << run.err;
        EXPECT_TRUE(one_line(run.err)) << c.name << ": " << run.err;
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and nothing further in.
        EXPECT_EQ(run.err.rfind("rerador: ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.name << ": " << run.err;
    }
}

TEST_F(Submit, NoServerListeningIsOneLine)
{
    const std::string server = "http://127.0.0.1:" + free_port();
    const Submitted run = submit({replay_, server, "someone"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(one_line(run.err)) << run.err;
    EXPECT_NE(run.err.find("rerador: no answer from the server " + server + ": "),
              std::string::npos)
        << run.err;
    // A server that never answered must not become the default for the next run.
    EXPECT_EQ(access(online::remembered_path().c_str(), F_OK), -1);
}

TEST_F(Submit, SendsTheFileUnderTheNameAndTheKeptKey)
{
    // Earlier tests have already left lines in the shared log, so only the growth by one is
    // checked.
    const std::size_t before = stand_in->submissions().size();
    ASSERT_EQ(submit({replay_, stand_in->url(), "verified"}).status, 0);
    const std::vector<std::string> sent = stand_in->submissions();
    ASSERT_EQ(sent.size(), before + 1);
    // No key existed before the submission, so this is the one it made. The file ends with a line
    // end, which the cut to KEY_HEX_DIGITS leaves out.
    const std::string key = test_process::read_file(online::identity_path());
    EXPECT_EQ(sent.back(), "verified " + key.substr(0, protocol::KEY_HEX_DIGITS) + " " +
                               hex("a recorded game\n") + " application/octet-stream");
}

TEST_F(Submit, RemembersTheServerAndNameOnceTheServerTookAGame)
{
    // Refused name: nothing remembered.
    ASSERT_EQ(submit_as("taken").status, 1);
    // The server did answer here, but it took no game, and that is what counts.
    EXPECT_EQ(access(online::remembered_path().c_str(), F_OK), -1);

    ASSERT_EQ(submit_as("verified").status, 0);
    std::string note;
    const online::Remembered kept = online::load_remembered(note);
    EXPECT_EQ(kept.server, stand_in->url());
    EXPECT_EQ(kept.name, "verified");

    // Neither given: the remembered ones are used; a name given wins.
    const std::size_t before = stand_in->submissions().size();
    // Server and name fall back separately: the first run takes both from the file, the second
    // only the server. The second also stores its own name, which the last check of this test
    // finds.
    EXPECT_EQ(submit({replay_, "", ""}).status, 0);
    EXPECT_EQ(submit({replay_, "", "victoryless"}).status, 0);
    const std::vector<std::string> sent = stand_in->submissions();
    ASSERT_EQ(sent.size(), before + 2);
    // The space is part of the comparison (8 letters and a space make 9), so a longer name with
    // the same start would not match.
    EXPECT_EQ(sent[before].substr(0, 9), "verified ");
    EXPECT_EQ(sent[before + 1].substr(0, 12), "victoryless ");
    EXPECT_EQ(online::load_remembered(note).name, "victoryless");
}

TEST_F(Submit, TheBestGamesReplayByDefault)
{
    // No best game yet.
    Submitted run = submit({"", stand_in->url(), "verified"});
    // An empty path asks for the best game's replay, and the new data folder has none.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(one_line(run.err)) << run.err;

    best::Game game;
    game.score = 1234;
    game.date = "2026-12-14T12:00:00+0000";
    game.id = "best-one";
    std::vector<std::string> notes;
    // The list of best games and the replay file are written separately and are tied together by
    // the id "best-one"; the run below is given no path and has to find the file from these.
    best::record(game, store::data_folder(), notes);
    ASSERT_TRUE(notes.empty()) << notes.front();
    replay::Recorder recorder("1.0.0", "2026-12-14T12:00:00Z");
    recorder.tick({});
    const replay::Replay kept = recorder.finish(1234, 0, Ending::leave);
    // Encoded here as well, to have the expected upload to compare with.
    const std::string bytes = replay::encode(kept);
    std::string error;
    ASSERT_NE(
        replay::save(replay::replays_folder(), game.id, kept, best_game_replay_names(), error), "")
        << error;

    run = submit({"", stand_in->url(), "verified"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string sent = stand_in->submissions().back();
    // The body stands between two spaces in the log line, so looking for them too makes the match
    // cover all of it and not just a part.
    EXPECT_NE(sent.find(" " + hex(bytes) + " "), std::string::npos) << sent;
}

TEST_F(Submit, NothingIsSentWhenTheRequestCannotBeMade)
{
    const std::string folder = config_.dir() + "/rerador";
    const std::string empty = data_.dir() + "/empty.replay";
    // Makes a file of no bytes. The braces are needed: with parentheses the line would declare a
    // variable called empty instead.
    std::ofstream{empty};
    struct Case {
        const char* what;
        online::SubmitRequest request;
        const char* identity;  // written before the run; nullptr: none
        int status;
        const char* expected;
    };
    // Status 2 is for a request that is wrong in itself, such as a missing server or a malformed
    // name; status 1 is for a file or key that cannot be used. The rows share one configuration
    // folder, so the damaged key comes last: it would still be there for any row after it.
    const Case cases[] = {
        {"no server", {replay_, "", "someone"}, nullptr, 2, "no server to submit to"},
        {"no name", {replay_, "http://127.0.0.1:9", ""}, nullptr, 2, "no name to submit under"},
        {"bad server", {replay_, "127.0.0.1:9", "someone"}, nullptr, 2, "not a server address"},
        {"bad name", {replay_, "http://127.0.0.1:9", " someone"}, nullptr, 2, "a name is 1 to 16"},
        {"a terminal escape in the name",
         {replay_, "http://127.0.0.1:9", "\x1b[2Jname"},
         nullptr,
         2,
         "or ending with a space: '\\x1b[2Jname'"},
        {"no file",
         {data_.dir() + "/none.replay", stand_in->url(), "verified"},
         nullptr,
         1,
         "no replay "},
        {"empty file", {empty, stand_in->url(), "verified"}, nullptr, 1, "is empty"},
        {"not a file", {"/dev/null", stand_in->url(), "verified"}, nullptr, 1, "not a file"},
        {"damaged key",
         {replay_, stand_in->url(), "verified"},
         "damaged\n",
         1,
         "is damaged and is left as it is"},
    };
    for (const Case& c : cases) {
        if (c.identity != nullptr) {
            // The folder may be there already from an earlier row; mkdir then changes nothing and
            // the key is written all the same.
            mkdir(folder.c_str(), 0700);
            std::ofstream(folder + "/identity") << c.identity;
        }
        const std::size_t before = stand_in->submissions().size();
        const Submitted run = submit(c.request);
        EXPECT_EQ(run.status, c.status) << c.what << ": " << run.err;
        EXPECT_TRUE(one_line(run.err)) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(stand_in->submissions().size(), before) << c.what;
    }
}
