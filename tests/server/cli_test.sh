#!/usr/bin/env bash
# rerador-server's command line: the help, what it refuses (status 2) and a
# database it cannot reach (status 1), each with one line saying why.
#   cli_test.sh BUILD_DIR
set -uo pipefail
server=$1/rerador-server
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nowhere="postgresql://nobody@/none?host=$tmp/no-socket&connect_timeout=2"
failed=0
# name | arguments | status | a part of standard error
while IFS='|' read -r name words status error; do
  # shellcheck disable=SC2086
  timeout 30 "$server" $words >"$tmp/out" 2>"$tmp/err" </dev/null
  got=$?
  if [ "$got" != "$status" ] || ! grep -qF -- "$error" "$tmp/err"; then
    echo "FAIL: $name: status $got (expected $status): $(head -c 300 "$tmp/err")" >&2
    failed=1
  fi
done <<CASES
no database|--listen 127.0.0.1:1|2|--database URL is needed
unknown option|--database x --bogus 1|2|unknown option --bogus
value missing|--database|2|--database needs a value
port out of range|--database x --listen 127.0.0.1:70000|2|--listen takes HOST:PORT
no port|--database x --listen 127.0.0.1|2|--listen takes HOST:PORT
too many workers|--database x --workers 65|2|--workers takes a number
negative workers|--database x --workers -1|2|--workers takes a number
rate zero|--database x --rate 0|2|--rate takes a number
worker with workers|--worker --database x --workers 2|2|--worker takes neither
removal of no game|--database x --remove-game ../etc|2|--remove-game takes a game's id
removal of a bad name|--database x --remove-player seventeen-letters|2|--remove-player takes a player's name
two removals|--database x --remove-game 0123456789abcdef --remove-player a|2|one at a time
removal while serving|--database x --remove-player a --listen 127.0.0.1:1|2|a removal takes neither
a reason alone|--database x --reason why|2|--reason goes with
removal without a database|--database $nowhere --remove-player a|1|cannot remove
missing data folder|--database x --data $tmp/none|1|cannot read the data folder
unreachable database|--database $nowhere --listen 127.0.0.1:1|1|cannot prepare the database
CASES
"$server" --help >"$tmp/out" 2>&1 && grep -q '^usage: rerador-server' "$tmp/out" &&
  grep -q -- '--worker' "$tmp/out" || { echo "FAIL: --help" >&2; failed=1; }
[ "$failed" = 0 ] && echo "cli_test: passed"
exit "$failed"
