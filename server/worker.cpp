/*
 * Takes queued games one at a time and plays each that needs it in a forked child, so a replay
 * that crashes or never ends costs only that child. run_worker keeps claim_loop connected, and
 * work_one holds the job's row lock in an open transaction from the claim to the written verdict.
 * If the worker dies the lock goes with its connection, and the job is free again. The child
 * answers in JSON over a pipe, and the way it ended tells the rest. A stop signal only sets a
 * flag, read between jobs.
 */
#include "worker.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>

#include "base/version.h"
#include "database.h"
#include "harness/headless.h"
#include "play.h"
#include "replay/replay_file.h"
#include "submission.h"
#include "verdict.h"

namespace rerador::server {

namespace {

using json = nlohmann::json;

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

// The seconds an idle worker waits for a notification before looking again.
constexpr long IDLE_WAIT_SECONDS = 1;
// How long the database keeps a claim whose worker went silent (a machine
// lost from the network): far more than any verification takes.
constexpr int CLAIM_TIMEOUT_SECONDS = 4 * VERIFY_CPU_SECONDS;

// Being registered is what makes the connection listen on the channel. The wake-up alone is enough
// for claim_loop, so the handler does nothing.
class JobsListener : public pqxx::notification_receiver {
public:
    explicit JobsListener(pqxx::connection_base& c) : pqxx::notification_receiver(c, JOBS_CHANNEL)
    {
    }
    void operator()(const std::string&, int) override {}
};

const char* status_word(Verdict::Status s)
{
    return s == Verdict::Status::verified  ? "verified"
           : s == Verdict::Status::refused ? "refused"
                                           : "failed";
}

// from_json reads the same keys, and each minute's fields by position, so the two must change
// together.
json to_json(const Verdict& v)
{
    json minutes = json::array();
    for (const MinuteState& m : v.minutes) {
        minutes.push_back({m.minute, m.unlocked, m.state});
    }
    return {{"status", status_word(v.status)},
            {"reason", v.reason},
            {"score", v.score},
            {"ticks", v.ticks},
            {"seconds", v.seconds},
            {"victory", v.victory_tick ? json(*v.victory_tick) : json(nullptr)},
            {"minutes", minutes}};
}

// A missing or mistyped field throws a json::exception, which verify_in_child turns into a failed
// verdict. An unknown status word reads as failed.
Verdict from_json(const json& j)
{
    Verdict v;
    const std::string status = j.at("status").get<std::string>();
    v.status = status == "verified"  ? Verdict::Status::verified
               : status == "refused" ? Verdict::Status::refused
                                     : Verdict::Status::failed;
    v.reason = j.at("reason").get<std::string>();
    v.score = j.at("score").get<std::int32_t>();
    v.ticks = j.at("ticks").get<std::uint32_t>();
    v.seconds = j.at("seconds").get<std::int32_t>();
    if (!j.at("victory").is_null()) {
        v.victory_tick = j.at("victory").get<std::uint32_t>();
    }
    for (const json& m : j.at("minutes")) {
        v.minutes.push_back(
            {m.at(0).get<std::uint32_t>(), m.at(1).get<bool>(), m.at(2).get<std::string>()});
    }
    return v;
}

// The child's side: verify, write the verdict to `out`, never return.
[[noreturn]] void verify_and_report(const std::string& replay, int out, pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the prctl took hold, and then no death signal would come.
    if (getppid() != parent) {
        _exit(1);
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    // The kernel sends SIGXCPU at the first limit and SIGKILL a second later; verify_in_child
    // takes either as out of time. Processor time is counted, so a busy machine does not use up a
    // game's allowance.
    const rlimit cpu{VERIFY_CPU_SECONDS, VERIFY_CPU_SECONDS + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    Verdict v;
    if (!start_headless_library()) {
        v.reason = "the game's library cannot start";
    } else {
        v = verify_replay(replay);
    }
    // Bytes that are not UTF-8 are replaced; the default handler would throw, and no verdict would
    // be sent.
    const std::string text = to_json(v).dump(-1, ' ', false, json::error_handler_t::replace);
    // A pipe may take only part of the text, so each turn goes on from `done`.
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = write(out, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR) {
            _exit(1);
        }
        done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    // Runs no exit handlers and flushes none of the output buffers copied from the worker.
    _exit(0);
}

Verdict refused(std::string reason)
{
    Verdict v;
    v.status = Verdict::Status::refused;
    v.reason = std::move(reason);
    return v;
}

// Leaves the status as a new Verdict has it, as verify_and_report does when the library cannot
// start.
Verdict failed(std::string reason)
{
    Verdict v;
    v.reason = std::move(reason);
    return v;
}

// Sleeps up to `seconds`, less when asked to stop.
void rest(int seconds)
{
    // One second at a time, so a signal that falls between the check and the sleep delays the stop
    // by a second at most.
    for (int i = 0; i < seconds && !stop_requested; ++i) {
        sleep(1);
    }
}

// Claims one job and writes its verdict; false when there was none to claim
// or it could not be verified now.
bool work_one(pqxx::connection& c)
{
    pqxx::work w(c);
    // The row lock is the whole claim; nothing is written. SKIP LOCKED passes over the jobs that
    // other workers hold, so each takes the oldest free one without waiting.
    const pqxx::result job = w.exec(
        "SELECT j.game_id, g.replay, g.name, g.key_hash FROM jobs j JOIN games g ON g.id = "
        "j.game_id"
        " ORDER BY j.queued, j.game_id LIMIT 1 FOR UPDATE OF j SKIP LOCKED");
    if (job.empty()) {
        return false;
    }
    const Claimed game{job[0][0].as<std::string>(), pqxx::binarystring(job[0][1]).str(),
                       job[0][2].as<std::string>(), pqxx::binarystring(job[0][3]).str()};
    // What can be told from the file alone is told before any rule runs.
    std::optional<replay::Replay> recording{replay::Replay{}};
    std::string error;
    // An unreadable file still goes to the child for its reason, and write_verdict refuses any
    // game without a recording.
    if (!replay::decode(game.replay, *recording, error)) {
        recording.reset();
    }
    Verdict v;
    if (recording && recording->game_version != PROGRAM_VERSION) {
        v = refused(version_refusal(recording->game_version));
    } else if (const auto owner = recording
                                      ? other_owner(w, play_id(*recording), game.key_hash, false)
                                      : std::nullopt) {
        v = refused(*owner);
    } else {
        v = verify_in_child(game.replay);
    }
    if (v.status == Verdict::Status::failed) {
        // The game stays queued for a worker that can play it.
        std::fprintf(stderr, "rerador-server: worker: cannot verify game %s: %s\n", game.id.c_str(),
                     v.reason.c_str());
        // Leaving without a commit gives up the claim, and false makes claim_loop wait before it
        // tries again.
        return false;
    }
    try {
        write_verdict(w, game, recording, v);
        w.commit();
    } catch (const pqxx::unique_violation&) {
        // Another worker verified the same play meanwhile: the job is taken
        // again, and then refused as that game's.
        return true;
    }
    return true;
}

void claim_loop(const Options& o)
{
    pqxx::connection c(o.database);
    {
        // Set outside a transaction, these last as long as the connection, and a reconnect sets
        // them again. The claim's transaction is idle while the child plays, so the timeout must
        // outlast verify_in_child.
        pqxx::nontransaction n(c);
        n.exec0("SET application_name = 'rerador-worker'");
        n.exec0("SET idle_in_transaction_session_timeout = '" +
                std::to_string(CLAIM_TIMEOUT_SECONDS) + "s'");
    }
    JobsListener listener(c);
    while (!stop_requested) {
        // Waits only when no job was settled, so a backlog is worked through without pause. The
        // time limit also finds jobs freed by a dead worker, for which no notice comes.
        if (!work_one(c) && !stop_requested) {
            c.await_notification(IDLE_WAIT_SECONDS, 0);
        }
    }
}

}  // namespace

// A child killed by a signal gives a refusal, as the game is taken to be the cause. No pipe, no
// fork or no readable answer gives a failure, which leaves the game queued.
Verdict verify_in_child(const std::string& replay)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return failed(std::string("no pipe: ") + std::strerror(errno));
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return failed(std::string("cannot fork: ") + std::strerror(errno));
    }
    if (child == 0) {
        close(fds[0]);
        verify_and_report(replay, fds[1], parent);
    }
    // While this end stayed open here, the read below would never see the end of the pipe.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    // Read to the end before waiting: a verdict larger than the pipe holds would otherwise block
    // the child in write and the worker in waitpid.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    // Repeated when a stop signal interrupts it, or the child would stay uncollected and `status`
    // unset.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL) {
            return refused("the game took more than " + std::to_string(VERIFY_CPU_SECONDS) +
                           " seconds of processor time to verify");
        }
        return refused(std::string("the rules failed on this game (") + strsignal(sig) + ")");
    }
    // A child that left early, with status 1 for example, sent text that is empty or cut short,
    // and the parse throws.
    try {
        return from_json(json::parse(text));
    } catch (const json::exception&) {
        return failed("the verifier gave no verdict");
    }
}

int run_worker(const Options& o)
{
    // No SA_RESTART, so a stop signal interrupts blocking calls; verify_in_child repeats its own,
    // and the game under way still gets its verdict.
    struct sigaction stop {};
    stop.sa_handler = request_stop;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    if (chdir(o.data.c_str()) != 0) {
        std::fprintf(stderr, "rerador-server: worker: cannot enter the data folder %s\n",
                     o.data.c_str());
        return 1;
    }
    bool told = false;
    while (!stop_requested) {
        try {
            // Each call opens a new connection, so a lost database is tried again after a second's
            // rest.
            claim_loop(o);
        } catch (const std::exception& e) {
            // Never cleared, so this process prints its first failure and no later one.
            if (!told) {
                std::fprintf(stderr, "rerador-server: worker: %s; trying again\n",
                             one_line(e.what()).c_str());
            }
            told = true;
            rest(1);
        }
    }
    return 0;
}

}  // namespace rerador::server
