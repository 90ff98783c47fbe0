/*
 * Stands between the game and its sources of tick keys, resume keys and wall clock time by
 * swapping the three function pointers they are read through. While recording, each wrapper calls
 * the saved function, notes the value and passes it on; in playback the player supplies the values
 * instead. A start saves the pointers and its finish restores them, so the two must pair up: a
 * recording started inside another would save the wrappers, which would then call themselves
 * without end.
 */
#include "recording.h"

#include <ctime>
#include <memory>
#include <string>

#include "base/version.h"
#include "record_game.h"
#include "replay/calendar.h"
#include "replay/playback.h"
#include "replay/recorder.h"
#include "replay/replay_proof.h"
#include "seams.h"
#include "shell.h"
#include "world/tuning.h"
#include "world/world.h"

namespace rerador {

namespace {

// The seams as they were before a recording or a playback took them over.
struct SavedSeams {
    bool (*tick_input)(InputRecord&) = nullptr;
    InputRecord (*resumed)() = nullptr;
    std::time_t (*clock)() = nullptr;

    void save()
    {
        tick_input = next_tick_input;
        resumed = resumed_input;
        clock = wall_clock;
    }
    void restore() const
    {
        next_tick_input = tick_input;
        resumed_input = resumed;
        wall_clock = clock;
    }
};

SavedSeams saved;
std::unique_ptr<replay::Recorder> recorder;
std::unique_ptr<replay::Player> player;
const replay::Replay* played = nullptr;
bool (*stop_check)() = nullptr;
bool stopped = false;

bool recorded_tick_input(InputRecord& input)
{
    if (!saved.tick_input(input)) {
        return false;
    }
    recorder->seconds(nb_fps_cycles);
    recorder->tick(input);
    return true;
}

InputRecord recorded_resumed_input()
{
    const InputRecord resumed = saved.resumed();
    recorder->box(resumed);
    return resumed;
}

std::time_t recorded_clock()
{
    const std::time_t now = saved.clock();
    recorder->clock(now);
    return now;
}

bool played_tick_input(InputRecord& input)
{
    // Asked before the player gives a tick, so that a stopped playback does not count one that
    // never ran.
    if (stop_check != nullptr && stop_check()) {
        stopped = true;
        return false;
    }
    if (!player->next_tick(input)) {
        return false;
    }
    // ticks_given() already counts the tick just handed out, so 1 is taken off: the first tick
    // runs with seconds_by(0).
    nb_fps_cycles = player->seconds_by(player->ticks_given() - 1);
    return true;
}

InputRecord played_resumed_input()
{
    return player->next_box();
}

std::time_t played_clock()
{
    return static_cast<std::time_t>(player->next_clock());
}

}  // namespace

void start_recording()
{
    // Has to come first: the date below is read through saved.clock(), past the wrapper, and so is
    // not noted as one of the game's own readings.
    saved.save();
    // The date is the clock the game reads, so that the readings follow it
    // also where that clock is not the system's (the headless driver's).
    recorder =
        std::make_unique<replay::Recorder>(PROGRAM_VERSION, replay::date_text(saved.clock()));
    next_tick_input = recorded_tick_input;
    resumed_input = recorded_resumed_input;
    wall_clock = recorded_clock;
}

const replay::Replay& finish_recording(TickResult result)
{
    saved.restore();
    return recorder->finish(score, nb_fps_cycles, ending_of(result, closed_in_play));
}

void start_playback(const replay::Replay& recording, bool (*stop_requested)())
{
    player = std::make_unique<replay::Player>(recording);
    // Only the address is kept, so the recording must outlive finish_playback(), which checks
    // against it.
    played = &recording;
    stop_check = stop_requested;
    stopped = false;
    saved.save();
    next_tick_input = played_tick_input;
    resumed_input = played_resumed_input;
    wall_clock = played_clock;
}

PlaybackOutcome finish_playback(TickResult result)
{
    saved.restore();
    PlaybackOutcome outcome;
    outcome.ticks = player->ticks_given();
    outcome.stopped = stopped;
    outcome.diverged = player->diverged();
    // Once the ticks run out, main_loop() returns leave, just as when a player leaves; passing
    // true here makes the ending closed instead. A playback stopped by the viewer keeps the ending
    // its result gives.
    outcome.ending = ending_of(result, player->ran_out() && !stopped);
    nb_fps_cycles = player->seconds_by(outcome.ticks);
    outcome.course = player->course();
    if (!outcome.stopped && !outcome.diverged) {
        // Seconds that do not fit the ticks are replaced by whole seconds of ticks, the remainder
        // dropped. The clock readings are checked only once the seconds have passed.
        if (!replay::seconds_follow_ticks(*played, outcome.course, replay::LAG_TICKS,
                                          outcome.refused)) {
            nb_fps_cycles = static_cast<std::int32_t>(outcome.ticks / TICKS_PER_SECOND);
        } else {
            replay::clock_follows_ticks(*played, outcome.course, replay::LAG_TICKS,
                                        outcome.refused);
        }
    }
    outcome.score = score;
    outcome.seconds = nb_fps_cycles;
    return outcome;
}

bool PlaybackOutcome::matches(const replay::Replay& recording) const
{
    return !stopped && !diverged && refused.empty() && ticks == recording.ticks &&
           score == recording.score && seconds == recording.seconds && ending == recording.ending;
}

}  // namespace rerador
