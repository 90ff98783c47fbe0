#include "recording.h"

#include <ctime>
#include <memory>
#include <string>

#include "seams.h"
#include "shell.h"
#include "store/safe_file.h"
#include "version.h"
#include "world.h"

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
bool (*stop_check)() = nullptr;
bool stopped = false;

replay::Ending ending_of(TickResult result, bool no_more_ticks)
{
    if (no_more_ticks) {
        return replay::Ending::closed;
    }
    switch (result) {
        case TickResult::leave:
            return replay::Ending::leave;
        case TickResult::victory_leave:
            return replay::Ending::victory_leave;
        case TickResult::defeat:
            return replay::Ending::defeat;
        default:
            return replay::Ending::closed;
    }
}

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
    if (stop_check != nullptr && stop_check()) {
        stopped = true;
        return false;
    }
    if (!player->next_tick(input)) {
        return false;
    }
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
    recorder = std::make_unique<replay::Recorder>(PROGRAM_VERSION,
                                                  store::now_text("%Y-%m-%dT%H:%M:%SZ", true));
    saved.save();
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
    outcome.ending = ending_of(result, player->ran_out() && !stopped);
    nb_fps_cycles = player->seconds_by(outcome.ticks);
    outcome.score = score;
    outcome.seconds = nb_fps_cycles;
    return outcome;
}

bool PlaybackOutcome::matches(const replay::Replay& recording) const
{
    return !stopped && !diverged && ticks == recording.ticks && score == recording.score &&
           seconds == recording.seconds && ending == recording.ending;
}

}  // namespace rerador
