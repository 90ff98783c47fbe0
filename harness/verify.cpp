/*
 * Decides whether a recording is genuine by playing it through the same world step as a live game
 * and comparing the ends. verify_replay decodes the bytes and makes the cheap checks of length and
 * date first, then hands the recording to run_replay, whose callback collects a state line per
 * minute. The verdict starts as failed and becomes refused or verified only when a check decides
 * it.
 */
#include "verify.h"

#include <ctime>

#include "headless.h"
#include "replay/replay_proof.h"
#include "world/world.h"

namespace rerador {

namespace {

// Any fixed moment serves: a replay reads only its own clock.
constexpr std::time_t CLOCK_START = 1000000000;  // s

// What the replayed game came to beside what the file says, for a refusal.
std::string difference(const PlaybackOutcome& got, const replay::Replay& recorded)
{
    // Seconds or clock readings the rules could not have produced: that is
    // the reason, whatever else matched.
    if (!got.refused.empty() && !got.diverged) {
        // Returned only when the game kept its course; after a divergence the comparison below is
        // given instead.
        return got.refused;
    }
    std::string text = "the replay did not come to the recorded end";
    if (got.diverged) {
        text += " (the game took another course)";
    }
    text += ": replayed score " + std::to_string(got.score) + ", seconds " +
            std::to_string(got.seconds) + ", ticks " + std::to_string(got.ticks) + ", end " +
            replay::ending_name(got.ending) + "; recorded score " + std::to_string(recorded.score) +
            ", seconds " + std::to_string(recorded.seconds) + ", ticks " +
            std::to_string(recorded.ticks) + ", end " + replay::ending_name(recorded.ending);
    return text;
}

}  // namespace

ReplayRun run_replay(const replay::Replay& recording,
                     const std::function<void(TickResult, long long ticks)>& after_tick)
{
    ReplayRun run;
    // The order matters: the seams reset the clock and box counters, the world is built, and only
    // then does playback start. The outcome is taken before the world is freed.
    install_headless_seams(CLOCK_START);
    if (new_world() != 0) {
        end_world();
        return run;
    }
    run.world_ready = true;
    start_playback(recording, nullptr);
    const auto limit = static_cast<long long>(recording.ticks);
    // A recording that stops in mid-game leaves the result at go_on, and one of 0 ticks runs
    // nothing.
    while (run.result == TickResult::go_on && run.ticks_run < limit) {
        run.result = run_tick(HeldKeys{});
        ++run.ticks_run;
        if (game_ended != 0 && !run.victory_tick) {
            // Set once, after the count has advanced, so a victory in the very first tick gives 1.
            run.victory_tick = static_cast<std::uint32_t>(run.ticks_run);
        }
        if (after_tick) {
            after_tick(run.result, run.ticks_run);
        }
    }
    run.boxes = boxes_answered();
    run.outcome = finish_playback(run.result);
    end_world();
    return run;
}

Verdict verify_replay(const std::string& bytes)
{
    Verdict verdict;
    replay::Replay recording;
    std::string error;
    if (!replay::decode(bytes, recording, error)) {
        verdict.status = Verdict::Status::refused;
        verdict.reason = error;
        return verdict;
    }
    // Bounds the work before any tick is played: 360,000 ticks pass and 360,001 are refused.
    if (recording.ticks > MAX_GAME_TICKS) {
        verdict.status = Verdict::Status::refused;
        verdict.reason = "the game lasts " + std::to_string(recording.ticks) +
                         " ticks, more than the " + std::to_string(MAX_GAME_TICKS) +
                         " of two hours";
        return verdict;
    }
    if (!replay::not_after_present(recording, std::time(nullptr), error)) {
        verdict.status = Verdict::Status::refused;
        verdict.reason = error;
        return verdict;
    }
    std::vector<MinuteState> minutes;
    const ReplayRun run = run_replay(recording, [&minutes](TickResult, long long ticks) {
        // A minute is 3000 ticks, so a game of 7400 ticks yields minutes 1 and 2, and its last
        // 1400 ticks get no entry.
        if (ticks % TICKS_PER_MINUTE == 0) {
            minutes.push_back({static_cast<std::uint32_t>(ticks / TICKS_PER_MINUTE),
                               use_cannon != 0, format_state()});
        }
    });
    if (!run.world_ready) {
        // The status stays failed, since missing pictures say nothing about the recording.
        verdict.reason = "the game's pictures could not be loaded";
        return verdict;
    }
    if (!run.outcome.matches(recording)) {
        verdict.status = Verdict::Status::refused;
        verdict.reason = difference(run.outcome, recording);
        return verdict;
    }
    verdict.status = Verdict::Status::verified;
    // The figures come from the replayed game, not from the file's claims.
    verdict.score = run.outcome.score;
    verdict.ticks = run.outcome.ticks;
    verdict.seconds = run.outcome.seconds;
    verdict.ending = run.outcome.ending;
    verdict.victory_tick = run.victory_tick;
    verdict.minutes = std::move(minutes);
    return verdict;
}

}  // namespace rerador
