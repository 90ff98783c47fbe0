// What a recording may claim beyond its keys: the seconds on its end screen
// and the wall-clock readings that reseed the target. Neither is replayed by
// the rules, so each is checked against the ticks the playback ran.
//
// In a real game the 50 Hz clock makes ticks due and the 1 Hz clock counts
// seconds, both started together at the game's start and restarted, each
// with a whole new period, whenever a box screen lets play resume. A tick
// starts when it is due, or later when the loop falls behind (it then runs
// the late ticks back to back). So, within one run of the clocks, the j-th
// second is counted about 50 j ticks after they started and the wall clock
// advances a second every 50 ticks; the difference is the loop's lag, which
// LAG_TICKS bounds. Across a box screen the wall clock may jump forward by
// any amount: the box waits for the player.
#pragma once

#include <cstdint>
#include <string>

#include "playback.h"
#include "replay_file.h"

namespace rerador::replay {

// How far a tick may start from the moment the clocks make it due, either
// way (a late loop, or ticks still due when a box opened and run at once
// after it). Measured on real games played by the bot in the window under
// Xvfb on a loaded 2-core machine: at most 5 ticks with a load average near
// 20, 56 near 27, 884 near 45 (the loop then ran some 3 % slower than the
// clocks). Thirty seconds leave a margin over the worst.
constexpr std::uint32_t LAG_TICKS = 1500;

// The seconds counted could have come from the ticks: each second of each
// run of the clocks lies within `lag` ticks of its place, and no second is
// missing. False with the reason in `why`.
bool seconds_follow_ticks(const Replay& replay, const Course& course, std::uint32_t lag,
                          std::string& why);

// The wall-clock readings could have come from a real game: never before the
// date the game began plus the ticks run since, never going back, and within
// a run of the clocks advancing a second every 50 ticks, within `lag` ticks.
bool clock_follows_ticks(const Replay& replay, const Course& course, std::uint32_t lag,
                         std::string& why);

// Both, with LAG_TICKS; the first reason found.
bool proves(const Replay& replay, const Course& course, std::string& why);

// How far after a verifier's present a replay's date and clock readings may
// lie: a clock set a little fast, or a day's worth of time zones.
constexpr std::int64_t PRESENT_SLACK_SECONDS = 86400;

// The date and every clock reading lie no later than `present` (the
// verifier's own clock, in seconds since 1970) plus the slack: a game cannot
// have been played after it is verified, and a forger may not pick the
// target's draws from seconds that have not come yet. Needs no playback.
// False with the reason in `why`.
bool not_after_present(const Replay& replay, std::int64_t present, std::string& why);

}  // namespace rerador::replay
