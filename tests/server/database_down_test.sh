#!/usr/bin/env bash
# PostgreSQL stopped under a running server: every request that needs it is
# answered 503, nothing half-written remains, and once the database is back
# the server and its worker carry on by themselves.
#   database_down_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh" "$1"

start_cluster
start_server --workers 1 --rate 1000
bot_replay 2 4000 "$work/first.replay"
bot_replay 3 4000 "$work/second.replay"
first=$(submit "$work/first.replay" alice "$key_a")
wait_verdict "$(jq -r .id <<<"${first#* }")" >/dev/null

stop_postgres
answer=$(submit "$work/second.replay" bob "$key_b")
[ "${answer%% *}" = 503 ] || fail "a submission with the database down: $answer"
jq -e .error <<<"${answer#* }" >/dev/null || fail "a 503 without an error: $answer"
for path in / /api/v1/boards/score "/api/v1/games/$(jq -r .id <<<"${first#* }")"; do
  code=$(curl -s -o /dev/null -w '%{http_code}' "$(url "$path")")
  [ "$code" = 503 ] || fail "$path with the database down: $code"
done
kill -0 "$server_pid" 2>/dev/null || fail "the server died with the database"

start_postgres
[ "$(sql "SELECT count(*) FROM games")" = 1 ] || fail "a refused submission left a game"
[ "$(sql "SELECT count(*) FROM players")" = 1 ] || fail "a refused submission left a player"
[ "$(sql "SELECT count(*) FROM jobs")" = 0 ] || fail "a refused submission left a job"

answer=$(submit "$work/second.replay" bob "$key_b")
[ "${answer%% *}" = 202 ] || fail "a submission once the database is back: $answer"
verdict=$(wait_verdict "$(jq -r .id <<<"${answer#* }")" 60)
[ "$(jq -r .status <<<"$verdict")" = verified ] || fail "the worker did not carry on: $verdict"
echo "database_down_test: passed"
