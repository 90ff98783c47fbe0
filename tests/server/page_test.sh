#!/usr/bin/env bash
# The leaderboard page in a real browser: headless Chromium loads /, its DOM
# holds both boards' rows, and a name made of markup shows as text. The
# screenshot is left in the build folder (docs/leaderboard.png is one).
#   page_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh" "$1"
browser=$(command -v chromium) || fail "chromium is not installed"

start_cluster
start_server --workers 1 --rate 1000

markup='<script>alert(1)'
# seed  ticks  name
ids=()
while read -r seed ticks name; do
  bot_replay "$seed" "$ticks" "$work/$seed.replay"
  answer=$(submit "$work/$seed.replay" "$name" "$(printf '%064x' "$seed")")
  ids+=("$(jq -r .id <<<"${answer#* }")")
done <<CASES
7 17000 alice
20 17000 $markup
2 6000 bob
CASES
for id in "${ids[@]}"; do
  [ "$(wait_verdict "$id" 120 | jq -r .status)" = verified ] || fail "game $id was not verified"
done

chrome() {
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$(mktemp -d "$work/chrome.XXXXXX")" "$@" 2>>"$work/chrome.log"
}
chrome --dump-dom "$(url /)" >"$work/dom.html"
chrome --window-size=900,900 --screenshot="$work/page.png" "$(url /)" >/dev/null
cp "$work/page.png" "$build/leaderboard.png"

python3 - "$work/dom.html" "$markup" <<'PY' || fail "the page's DOM is not as expected"
import sys
from html.parser import HTMLParser

class Boards(HTMLParser):
    def __init__(self):
        super().__init__()
        self.board = None
        self.rows = {}
        self.cell = None
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "h2":
            self.board = attrs.get("id")
        elif tag == "tr" and self.board:
            self.rows.setdefault(self.board, []).append([])
        elif tag == "td":
            self.cell = ""
        elif tag == "script":
            self.scripts += 1

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[self.board][-1].append(self.cell)
            self.cell = None

dom = open(sys.argv[1]).read()
markup = sys.argv[2]
page = Boards()
page.feed(dom)
score = [r[1] for r in page.rows.get("score", []) if r]
victory = [r[1] for r in page.rows.get("victory", []) if r]
problems = []
if sorted(score) != sorted(["alice", markup, "bob"]):
    problems.append("score board names %r" % score)
if sorted(victory) != sorted(["alice", markup]):
    problems.append("victory board names %r" % victory)
if page.scripts:
    problems.append("the page holds %d script elements" % page.scripts)
if problems:
    print("\n".join(problems), file=sys.stderr)
    sys.exit(1)
PY
head -c 8 "$work/page.png" | od -An -c | grep -q 'P   N   G' || fail "the screenshot is not a PNG"
echo "page_test: passed"
