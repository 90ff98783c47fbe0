#!/usr/bin/env bash
# The processor time headless Chromium spends playing a recorded game on the
# web player's page at a speed, from the page's start to the game's end:
# the page's files served on 127.0.0.1, Chromium started in a process group
# of its own, the user and system time of every process of the group read
# from /proc when the page reports the end (or SECONDS pass), then all
# stopped.
#   bash bench/web_cpu.sh PAGE_DIR REPLAY SPEED SECONDS
set -euo pipefail
page=$1 replay=$2 speed=$3 seconds=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/site" "$work/profile"
cp "$page"/* "$here/web_play.js" "$work/site/"
cp "$replay" "$work/site/game.replay"
sed 's|</body>|<script src="web_play.js"></script>\n</body>|' "$page/index.html" > "$work/site/play.html"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
setsid chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --remote-debugging-port=0 \
  "http://127.0.0.1:$port/play.html?replay=game.replay&speed=$speed" >/dev/null 2>&1 &
group=$!
pids+=("$group")
cpu() {
  python3 - "$group" <<'PY'
import os, sys
group, hz, total = int(sys.argv[1]), os.sysconf('SC_CLK_TCK'), 0
for pid in filter(str.isdigit, os.listdir('/proc')):
    try:
        fields = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
    except OSError:
        continue
    if int(fields[2]) == group:  # the process group
        total += sum(int(f) for f in fields[11:15])  # utime stime cutime cstime
print(f'{total / hz:.1f}')
PY
}
start=$(date +%s)
# The end shows in the page's title, which the debugging endpoint lists.
while [ $(( $(date +%s) - start )) -lt "$seconds" ]; do
  sleep 2
  port_file="$work/profile/DevToolsActivePort"
  if [ -f "$port_file" ]; then
    if curl -s "http://127.0.0.1:$(head -n1 "$port_file")/json/list" | grep -q '"title": "ended"'; then
      break
    fi
  fi
done
echo "web_cpu: speed $speed: $(( $(date +%s) - start )) s of wall time, $(cpu) s of processor time"
