# Shared by the server's tests: a private PostgreSQL cluster in a temporary
# folder, the server on a free loopback port, and clean-up by a trap.
#   source lib.sh BUILD_DIR
# Needs root (the cluster runs as the postgres system user).
set -euo pipefail

build=$(cd "$1" && pwd)
server_bin=$build/rerador-server
headless_bin=$build/rerador-headless
data=$build/data
pg_bin=/usr/lib/postgresql/15/bin

work=$(mktemp -d /tmp/rerador-server-test.XXXXXX)
chmod 755 "$work"
pgdir=$work/pg
server_pid=
other_pids=()  # more processes a test started, stopped with the server
server_log=$work/server.log
port=

cleanup() {
  local status=$?
  for pid in "${other_pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ -f "$pgdir/postmaster.pid" ]; then
    runuser -u postgres -- "$pg_bin/pg_ctl" -D "$pgdir" -m immediate stop >/dev/null 2>&1 || true
  fi
  if [ "$status" -ne 0 ] && [ -f "$server_log" ]; then
    echo "--- server log" >&2
    tail -n 40 "$server_log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A cluster of its own, reached only through the socket in its folder; the
# server's user owns only its schema.
start_cluster() {
  mkdir -p "$pgdir"
  chown postgres: "$pgdir"
  runuser -u postgres -- "$pg_bin/initdb" -D "$pgdir" -A peer --no-sync >/dev/null
  start_postgres
  psql_admin -c "CREATE ROLE rerador LOGIN" \
    -c "CREATE DATABASE leaderboard" >/dev/null
  psql_admin -d leaderboard -c "REVOKE ALL ON SCHEMA public FROM PUBLIC" \
    -c "CREATE SCHEMA rerador AUTHORIZATION rerador" >/dev/null
  # Root connects as the server's user through the socket.
  echo "local all all trust" > "$pgdir/pg_hba.conf"
  runuser -u postgres -- "$pg_bin/pg_ctl" -D "$pgdir" reload >/dev/null
  database="postgresql://rerador@/leaderboard?host=$pgdir"
}

start_postgres() {
  runuser -u postgres -- "$pg_bin/pg_ctl" -D "$pgdir" -l "$pgdir/log" -w \
    -o "-k $pgdir -c listen_addresses='' -c fsync=off" start >/dev/null
}

stop_postgres() {
  runuser -u postgres -- "$pg_bin/pg_ctl" -D "$pgdir" -m fast -w stop >/dev/null
}

psql_admin() {
  runuser -u postgres -- psql -h "$pgdir" -X -q -v ON_ERROR_STOP=1 "$@"
}

# One value from the leaderboard's database.
sql() {
  psql -h "$pgdir" -U rerador -d leaderboard -X -q -A -t -v ON_ERROR_STOP=1 -c "$1"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# start_server [options...]: the server on a free port, waited for.
start_server() {
  port=$(free_port)
  "$server_bin" --listen "127.0.0.1:$port" --database "$database" "$@" >>"$server_log" 2>&1 &
  server_pid=$!
  for _ in $(seq 200); do
    if curl -s -o /dev/null "http://127.0.0.1:$port/style.css"; then
      return 0
    fi
    kill -0 "$server_pid" 2>/dev/null || fail "the server did not start"
    sleep 0.1
  done
  fail "the server did not answer"
}

stop_server() {
  kill -TERM "$server_pid"
  wait "$server_pid" || fail "the server ended with status $?"
  server_pid=
}

url() {
  echo "http://127.0.0.1:$port$1"
}

key_a=$(printf 'a%.0s' $(seq 64))
key_b=$(printf 'b%.0s' $(seq 64))

# submit FILE NAME KEY: prints "STATUS BODY".
submit() {
  local body
  body=$(curl -s -o "$work/answer" -w '%{http_code}' -X POST \
    -H 'Content-Type: application/octet-stream' -H "X-Rerador-Name: $2" -H "X-Rerador-Key: $3" \
    --data-binary "@$1" "$(url /api/v1/games)")
  echo "$body $(cat "$work/answer")"
}

# wait_verdict ID [SECONDS]: waits until the game is no longer queued; prints its JSON.
wait_verdict() {
  local answer
  for _ in $(seq $((${2:-60} * 10))); do
    answer=$(curl -s "$(url "/api/v1/games/$1")")
    if [ "$(jq -r .status <<<"$answer")" != queued ]; then
      echo "$answer"
      return 0
    fi
    sleep 0.1
  done
  fail "game $1 is still queued"
}

# bot_replay SEED TICKS FILE: a real game of the bot, recorded.
bot_replay() {
  "$headless_bin" --data "$data" --bot "$1" --ticks "$2" --record "$3" >/dev/null
}
