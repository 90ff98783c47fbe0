/*
 * Runs the server as a parent process that serves HTTP on a thread of its own while the main
 * thread keeps a fixed number of worker processes alive. run_server first does what may fail (data
 * folder, migrations, port), then loops: it waits for a signal or a one-second tick, collects
 * ended workers with reap and starts the due ones with respawn_due. The slots are touched by the
 * main thread alone and need no lock. Signals must be blocked before the serving thread starts,
 * because a thread inherits the mask.
 */
#include "supervisor.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "database.h"
#include "http_api.h"
#include "rate_limit.h"
#include "worker.h"

namespace rerador::server {

namespace {

using Clock = std::chrono::steady_clock;

// A worker that dies this soon after its start waits before the next.
constexpr auto QUICK_DEATH = std::chrono::seconds(2);
// Also the wait after a fork that failed.
constexpr auto RESPAWN_PAUSE = std::chrono::seconds(2);
// Time the workers have to finish their job when the server stops.
constexpr auto STOP_GRACE = std::chrono::seconds(VERIFY_CPU_SECONDS);

// A place for one worker, empty while pid is 0. A new slot is due at once, as its respawn_at is
// the clock's epoch.
struct Slot {
    pid_t pid = 0;
    Clock::time_point started;
    Clock::time_point respawn_at;  // when pid is 0
};

// The worker's command line, made before any fork.
struct WorkerCommand {
    std::vector<std::string> words;
    // Points into `words`, so the strings must not change after the constructor, and a copy of the
    // struct would still point at the original's.
    std::vector<char*> argv;

    explicit WorkerCommand(const Options& o)
        : words{"rerador-server", "--worker", "--database", o.database, "--data", o.data}
    {
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
    }
};

// Gives the child's pid, or -1 when the fork failed; the child itself never returns. The command
// comes ready made because allocating here could hang on a lock that another thread held at the
// fork.
pid_t spawn_worker(const WorkerCommand& command)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    // Only calls safe after a fork in a threaded process, up to exec.
    sigset_t none;
    // A blocked mask survives exec: without this the worker would never get its SIGTERM.
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after the prctl; one that died before it
    // shows as a changed parent pid.
    if (getppid() != parent) {
        _exit(1);
    }
    execv("/proc/self/exe", command.argv.data());
    // Reaches reap as status 127 when the exec failed.
    _exit(127);
}

void stop_workers(std::vector<Slot>& slots)
{
    // All are signalled before any is waited for, so they share one deadline instead of having a
    // full grace each in turn.
    for (const Slot& s : slots) {
        if (s.pid > 0) {
            kill(s.pid, SIGTERM);
        }
    }
    const Clock::time_point deadline = Clock::now() + STOP_GRACE;
    for (Slot& s : slots) {
        while (s.pid > 0) {
            // While the worker runs waitpid gives 0 and leaves errno alone, so an old ECHILD
            // proves nothing until a second call fails too. A child that is already gone counts as
            // stopped.
            if (waitpid(s.pid, nullptr, WNOHANG) == s.pid ||
                (errno == ECHILD && waitpid(s.pid, nullptr, WNOHANG) < 0)) {
                s.pid = 0;
            } else if (Clock::now() > deadline) {
                kill(s.pid, SIGKILL);
                waitpid(s.pid, nullptr, 0);
                s.pid = 0;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
}

// Notes the workers that ended and when each is to be replaced.
void reap(std::vector<Slot>& slots)
{
    int status = 0;
    pid_t pid = 0;
    // Several deaths may arrive as one SIGCHLD, so this goes on until no ended child is left.
    while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
        for (Slot& s : slots) {
            if (s.pid != pid) {
                continue;
            }
            const Clock::time_point now = Clock::now();
            std::fprintf(stderr, "rerador-server: worker %d ended (%s %d); starting another\n", pid,
                         WIFSIGNALED(status) ? "signal" : "status",
                         WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            s.pid = 0;
            // A worker that lived half a second is replaced in two seconds, one that lived a
            // minute at once. This keeps a worker that cannot start from being forked without
            // pause.
            s.respawn_at = now - s.started < QUICK_DEATH ? now + RESPAWN_PAUSE : now;
        }
    }
}

void respawn_due(std::vector<Slot>& slots, const WorkerCommand& command)
{
    const Clock::time_point now = Clock::now();
    for (Slot& s : slots) {
        if (s.pid == 0 && s.respawn_at <= now) {
            s.pid = spawn_worker(command);
            s.started = now;
            // Back to 0, or the slot would never be seen as empty again.
            if (s.pid < 0) {
                s.pid = 0;
                s.respawn_at = now + RESPAWN_PAUSE;
            }
        }
    }
}

}  // namespace

int run_server(const Options& o)
{
    if (access(o.data.c_str(), R_OK | X_OK) != 0) {
        std::fprintf(stderr, "rerador-server: cannot read the data folder %s\n", o.data.c_str());
        return 1;
    }
    try {
        pqxx::connection c(o.database);
        apply_migrations(c);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rerador-server: cannot prepare the database: %s\n",
                     one_line(e.what()).c_str());
        return 1;
    }
    // The signals are taken by the main thread alone, with sigtimedwait.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGCHLD}) {
        sigaddset(&signals, s);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Otherwise a client that hangs up during an answer would end the process.
    std::signal(SIGPIPE, SIG_IGN);

    Pool pool(o.database);
    RateLimit rate(o.rate);
    httplib::Server http;
    install_routes(http, pool, rate);
    // Bound apart from listening, so that a busy port is reported before any worker exists.
    if (!http.bind_to_port(o.host, o.port)) {
        std::fprintf(stderr, "rerador-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    const WorkerCommand command(o);
    std::vector<Slot> slots(static_cast<std::size_t>(o.workers));
    respawn_due(slots, command);
    std::thread serving([&http] { http.listen_after_bind(); });
    std::printf("rerador-server: listening on http://%s:%d/ with %d workers\n", o.host.c_str(),
                o.port, o.workers);
    std::fflush(stdout);

    const timespec tick{1, 0};
    for (;;) {
        // A SIGCHLD ends the wait early; the timeout is what brings in the workers whose pause has
        // run out.
        const int sig = sigtimedwait(&signals, nullptr, &tick);
        if (sig == SIGINT || sig == SIGTERM) {
            break;
        }
        reap(slots);
        respawn_due(slots, command);
    }
    // Makes listen_after_bind return, without which the join would never end.
    http.stop();
    serving.join();
    stop_workers(slots);
    std::printf("rerador-server: stopped\n");
    return 0;
}

}  // namespace rerador::server
