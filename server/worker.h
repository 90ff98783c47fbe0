// A verifier worker: claims the next queued game from PostgreSQL, plays it
// again with the game's rules in a child process held to a processor-time
// limit, and writes the verdict, all in the one transaction that holds the
// claim. A worker that dies mid-job takes its transaction with it, so the
// database releases the claim and the job waits for the next worker.
#pragma once

#include <string>

#include "harness/verify.h"
#include "options.h"

namespace rerador::server {

// Processor seconds one verification may take: a two-hour game replays in
// about two.
constexpr int VERIFY_CPU_SECONDS = 30;

// Claims and verifies games until SIGTERM or SIGINT; returns the exit status.
int run_worker(const Options& options);

// Verifies `replay` in a child process (the rules keep their state in
// globals); a child over the processor limit or killed otherwise refuses the
// game.
Verdict verify_in_child(const std::string& replay);

}  // namespace rerador::server
