#include "end_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "shell.h"

namespace rerador {

namespace {

constexpr int END_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int SHELL_SIGNAL_BASE = 128;  // a shell's status for a death by signal N is 128 + N

// Setting close_requested from a handler is safe only when it takes no lock.
static_assert(std::atomic<bool>::is_always_lock_free);

volatile std::sig_atomic_t caught = 0;

sigset_t end_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : END_SIGNALS) {
        sigaddset(&set, s);
    }
    return set;
}

// Only flags: the signal may come while any thread holds the window system's
// lock or is half-way through a write. The three are held back while this
// runs, so a second one comes after the first has been noted.
void on_end_signal(int signal_number)
{
    if (caught != 0) {
        // Closing takes too long for whoever sent it twice. Every file is
        // written to a new name and renamed into place, so stopping between
        // any two steps leaves each file whole (a new file left beside it is
        // removed by the next game).
        _exit(SHELL_SIGNAL_BASE + signal_number);
    }
    caught = signal_number;
    close_requested = true;
}

}  // namespace

EndSignalsHeld::EndSignalsHeld()
{
    const sigset_t set = end_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

EndSignalsHeld::~EndSignalsHeld()
{
    const sigset_t set = end_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void catch_end_signals()
{
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    action.sa_mask = end_signal_set();
    action.sa_flags = SA_RESTART;
    for (int s : END_SIGNALS) {
        sigaction(s, &action, nullptr);
    }
    const sigset_t set = end_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int caught_end_signal()
{
    return caught;
}

void end_as_signalled()
{
    const int signal_number = caught;
    if (signal_number == 0) {
        return;
    }
    std::fflush(nullptr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    _exit(SHELL_SIGNAL_BASE + signal_number);  // only if the default action did not end it
}

}  // namespace rerador
