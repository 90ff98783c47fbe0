#!/usr/bin/env bash
# Workers come and go without losing or doubling a game: one killed with
# SIGKILL in the middle of a job is replaced and the job done; jobs queued
# while no worker runs are done after a restart, by a worker started alone.
#   workers_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh" "$1"

start_cluster
start_server --workers 1 --rate 1000

# Long games, so that the one worker is busy most of the time.
ids=()
for seed in 1 2 3 4; do
  bot_replay "$seed" 300000 "$work/long$seed.replay"
done
for seed in 1 2 3 4; do
  answer=$(submit "$work/long$seed.replay" "player$seed" "$(printf '%064x' "$seed")")
  [ "${answer%% *}" = 202 ] || fail "submission $seed: $answer"
  ids+=("$(jq -r .id <<<"${answer#* }")")
done

# The worker holds a claim while its transaction is open: kill it then.
worker=$(pgrep -P "$server_pid" | head -n 1)
killed=
for _ in $(seq 300); do
  held=$(sql "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'rerador-worker' AND state = 'idle in transaction'")
  if [ "$held" = 1 ]; then
    kill -KILL "$worker"
    killed=yes
    break
  fi
  sleep 0.02
done
[ -n "$killed" ] || fail "the worker was never seen in the middle of a job"
queued=$(sql "SELECT count(*) FROM jobs")
[ "$queued" -ge 1 ] || fail "no job was left when the worker was killed"

for id in "${ids[@]}"; do
  verdict=$(wait_verdict "$id" 120)
  [ "$(jq -r .status <<<"$verdict")" = verified ] || fail "game $id: $verdict"
done
grep -q "worker $worker ended (signal 9)" "$server_log" || fail "the killed worker was not noticed"
replacement=$(pgrep -P "$server_pid" | head -n 1)
[ -n "$replacement" ] && [ "$replacement" != "$worker" ] || fail "no worker replaced the killed one"
[ "$(sql "SELECT count(*) FROM jobs")" = 0 ] || fail "jobs are left"
[ "$(sql "SELECT count(*) FROM games WHERE status = 'verified'")" = 4 ] || fail "games lost or doubled"
[ "$(curl -s "$(url /api/v1/boards/score)" | jq '.entries | length')" = 4 ] ||
  fail "the board does not hold the four players once each"

# --- Jobs queued with no worker survive a restart; a worker alone does them.
stop_server
start_server --workers 0 --rate 1000
ids=()
for seed in 6 7 8; do
  bot_replay "$seed" 3000 "$work/short$seed.replay"
  answer=$(submit "$work/short$seed.replay" "later$seed" "$(printf '%064x' "$seed")")
  ids+=("$(jq -r .id <<<"${answer#* }")")
done
sleep 1
[ "$(sql "SELECT count(*) FROM jobs")" = 3 ] || fail "the jobs are not queued"
stop_server
start_server --workers 0 --rate 1000
"$server_bin" --worker --database "$database" --data "$data" >>"$server_log" 2>&1 &
other_pids+=($!)
for id in "${ids[@]}"; do
  verdict=$(wait_verdict "$id" 60)
  [ "$(jq -r .status <<<"$verdict")" = verified ] || fail "game $id after the restart: $verdict"
done
[ "$(sql "SELECT count(*) FROM jobs")" = 0 ] || fail "jobs are left after the restart"

# A worker stops on SIGTERM with status 0.
kill -TERM "${other_pids[0]}"
wait "${other_pids[0]}" || fail "the worker ended with status $?"
other_pids=()
echo "workers_test: passed"
