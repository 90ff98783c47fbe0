// SIGTERM, SIGINT and SIGHUP end a game as the window's close button does:
// the handler only raises close_requested, the game is recorded as closed,
// its replay kept, and the program then dies of the signal it was sent, so a
// shell sees 128 + N. A second one while closing ends the program at once.
#pragma once

namespace rerador {

// Holds the three signals back in the calling thread, and in every thread
// started meanwhile, until catch_end_signals() or the object's end: none of
// them reaches the library's own handlers, which it installs as it starts.
class EndSignalsHeld {
public:
    EndSignalsHeld();
    ~EndSignalsHeld();
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;
};

// Replaces the handlers of the three signals with the game's (after the
// library has set up its own) and lets them through in the calling thread.
void catch_end_signals();

// The signal that ended the game, or 0.
int caught_end_signal();

// When one of the three was caught: flushes the standard streams and dies of
// that signal with its default action. Returns only when none was caught.
void end_as_signalled();

}  // namespace rerador
