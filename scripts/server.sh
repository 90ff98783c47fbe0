#!/usr/bin/env bash
# Runs the leaderboard on this machine:
#   bash scripts/server.sh [DIR] [PORT] [SERVER OPTIONS...]
# (defaults server-data and 8080; further options, such as --workers N or
# --rate N, go to rerador-server). Installs PostgreSQL from Debian if it is
# missing, makes a private database cluster in DIR on the first run, reachable
# only through a Unix socket inside DIR, and starts rerador-server with two
# verifier workers on 127.0.0.1:PORT; the server applies its schema's
# migrations as it starts. Ctrl+C (or SIGTERM) stops the server, its workers
# and the cluster. Run as root, the cluster belongs to the `postgres` user, as
# PostgreSQL refuses to run as root: DIR must then be a folder that user can
# reach (every folder above it open to others).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-server-data}
port=${2:-8080}
extra=("${@:3}")
workers=(--workers 2)
for word in "${extra[@]}"; do
  [ "$word" = --workers ] && workers=()
done
build=${RERADOR_BUILD:-$here/build}
say() { echo "server.sh: $*" >&2; }

case $port in
  '' | *[!0-9]*) say "not a port: '$port'"; exit 2 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then say "not a port: '$port'"; exit 2; fi

as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
sudo=()
[ "$as_root" = 1 ] || sudo=(sudo)

# PostgreSQL from Debian, when this machine has none.
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 || true)
if [ -z "$pg_bin" ] || [ ! -x "$pg_bin/initdb" ]; then
  say "installing PostgreSQL from Debian"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends postgresql
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)
fi

# The server and the pictures its workers play the games with, built with
# what they need when they are not there yet.
if [ ! -x "$build/rerador-server" ]; then
  say "building the server into $build"
  bash "$here/scripts/install-deps.sh" server
  bash "$here/scripts/build.sh" "$build" -DRERADOR_TESTS=OFF -DRERADOR_SERVER=ON -- rerador-server
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cluster=$dir/cluster
socket=$dir/socket
logs=$dir/log
# A Unix socket's path holds at most 107 bytes.
socket_file=/.s.PGSQL.5432
if [ $((${#socket} + ${#socket_file})) -gt 107 ]; then
  say "the folder $dir is too deep for the database's socket; choose a shorter path"
  exit 1
fi

# Runs a PostgreSQL program as the cluster's owner.
as_owner() {
  if [ "$as_root" = 1 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

mkdir -p "$socket" "$logs"
if [ "$as_root" = 1 ]; then
  chown postgres: "$socket" "$logs"
  [ -d "$cluster" ] || install -d -o postgres -g postgres -m 0700 "$cluster"
  if ! runuser -u postgres -- test -w "$cluster"; then
    say "the postgres user cannot reach $cluster: choose a folder it can (such as /var/lib/rerador-server), or run this as an ordinary user"
    exit 1
  fi
fi
chmod 0700 "$socket"

if [ ! -f "$cluster/PG_VERSION" ]; then
  say "making the database cluster in $cluster"
  # Only the socket inside DIR reaches it, and only its owner may open that.
  as_owner "$pg_bin/initdb" -D "$cluster" -U postgres --auth-local=trust --auth-host=reject \
    -E UTF8 --locale=C.UTF-8 >"$logs/initdb.log"
fi

started_db=0
server_pid=
stop_all() {
  trap - INT TERM EXIT
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [ "$started_db" = 1 ]; then
    as_owner "$pg_bin/pg_ctl" -D "$cluster" -m fast -w stop >/dev/null || true
  fi
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if as_owner "$pg_bin/pg_ctl" -D "$cluster" status >/dev/null 2>&1; then
  say "the cluster in $cluster was already running; it is used and stopped at the end"
else
  as_owner "$pg_bin/pg_ctl" -D "$cluster" -l "$logs/postgres.log" -w -t 60 start \
    -o "-c listen_addresses='' -c unix_socket_directories='$socket' -c unix_socket_permissions=0700" \
    >/dev/null
fi
started_db=1

# The server's own user, owner of its own schema and nothing else.
psql=("$pg_bin/psql" -h "$socket" -U postgres -v ON_ERROR_STOP=1 -qtA)
if [ -z "$(as_owner "${psql[@]}" -d postgres -c "SELECT 1 FROM pg_roles WHERE rolname = 'rerador'")" ]; then
  as_owner "${psql[@]}" -d postgres -c "CREATE ROLE rerador LOGIN"
fi
if [ -z "$(as_owner "${psql[@]}" -d postgres -c "SELECT 1 FROM pg_database WHERE datname = 'leaderboard'")" ]; then
  as_owner "${psql[@]}" -d postgres -c "CREATE DATABASE leaderboard"
fi
if [ -z "$(as_owner "${psql[@]}" -d leaderboard -c "SELECT 1 FROM pg_namespace WHERE nspname = 'rerador'")" ]; then
  as_owner "${psql[@]}" -d leaderboard -c "REVOKE ALL ON SCHEMA public FROM PUBLIC" \
    -c "CREATE SCHEMA rerador AUTHORIZATION rerador"
fi

url="postgresql://rerador@/leaderboard?host=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe="/"))' "$socket")"
say "the leaderboard: http://127.0.0.1:$port/ (Ctrl+C stops it)"
"$build/rerador-server" --listen "127.0.0.1:$port" --database "$url" --data "$build/data" \
  "${workers[@]}" "${extra[@]}" &
server_pid=$!
status=0
wait "$server_pid" || status=$?
server_pid=
exit "$status"
