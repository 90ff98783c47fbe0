#!/usr/bin/env bash
# The web player's page in headless Chromium: it loads, plays, and after a
# seek to a tick the canvas holds that tick's frame, read back from the
# canvas and compared with the native frame of the same tick, in the
# canvas's colours. The page's files are served on 127.0.0.1 by a plain
# static server, stopped by a trap whatever happens, under the policy the
# game's page has: scripts and WebAssembly from the server only.
#   page.sh HEADLESS NATIVE_FRAMES DATA MODULE_DIR PAGE_DIR OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/skip_without_module.sh"
headless=$1 native_frames=$2 data=$3 module=$4 page=$5 out=$6
skip_without_module "$module"
fail() { echo "web_page: $*" >&2; exit 1; }
command -v chromium >/dev/null || fail "chromium is missing (scripts/install-deps.sh installs it)"
[ -f "$page/manifest.json" ] || fail "the page's files are not in $page"

tick=12345  # after the unlock: the cannon, its target and the tank all drawn
rm -rf "$out"
mkdir -p "$out/site" "$out/native" "$out/profile"
"$headless" --data "$data" --bot 9 --ticks 16000 --record "$out/site/bot.replay" >/dev/null
"$native_frames" "$data" "$out/site/bot.replay" "$out/native" "$tick" >/dev/null
cp "$page"/* "$out/site/"
cp "$here/page_check.js" "$out/site/"
sed 's|</body>|<pre id="check"></pre>\n<script src="page_check.js"></script>\n</body>|' \
  "$page/index.html" > "$out/site/check.html"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
# A free port from the kernel, then the server on it, waited for.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 - "$port" "$out/site" >"$out/server.log" 2>&1 <<'SERVER' &
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header('Content-Security-Policy',
                         "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; object-src 'none'")
        super().end_headers()

handler = functools.partial(Handler, directory=sys.argv[2])
http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), handler).serve_forever()
SERVER
pids+=($!)
for _ in $(seq 100); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done

timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$out/profile" --virtual-time-budget=60000 --dump-dom \
  "http://127.0.0.1:$port/check.html?replay=bot.replay&tick=$tick" >"$out/dom.html" 2>"$out/chromium.log" &
pids+=($!)
wait "${pids[-1]}" || fail "chromium did not finish (see $out/chromium.log)"

result=$(sed -n 's|.*<pre id="check">\(.*\)</pre>.*|\1|p' "$out/dom.html")
expected=$(python3 -c '
import sys
h = 0xcbf29ce484222325
for b in open(sys.argv[1], "rb").read():
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
print("%016x" % h)' "$out/native/frame-$tick.rgba")
echo "web_page: $result"
case $result in
  "played "*" tick $tick canvas $expected") ;;
  *) fail "expected tick $tick with the canvas $expected" ;;
esac
played=$(echo "$result" | cut -d' ' -f2)
[ "$played" -gt 0 ] || fail "the page did not play"
echo "web_page: the page played $played ticks and shows tick $tick as the native game draws it"
