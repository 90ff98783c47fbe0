#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both.
# Both halves always run, whatever the first one gives; the summary says how
# each went and the exit status is non-zero when either failed.
#
# Most tests wait on the clock (a game in its own X server) or on a server,
# so each half runs its tests side by side. The sanitizer tree is compiled
# while the plain tests run, at the lowest priority, on the processor time
# they leave; its output follows theirs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test || exit 1

# Tests at once: enough for the waiting ones to overlap. Those that keep a
# processor busy, wholly or by spells, take their share of it
# (test-resources.json, tests/CMakeLists.txt).
jobs=$((4 * $(nproc)))
tree=(-DRERADOR_TESTS=ON -DRERADOR_SERVER=ON)

# Runs the tests of the built tree DIR, with extra ctest arguments.
run_tests() {
    local dir=$1
    shift
    (cd "$dir" && ctest --output-on-failure -j "$jobs" --resource-spec-file test-resources.json "$@")
}

plain=passed
bash "$root/scripts/build.sh" "$root/build" -DRERADOR_SANITIZE=OFF "${tree[@]}" || plain=failed

sanitized=passed
sanitizer_log=$(mktemp "${TMPDIR:-/tmp}/rerador-sanitizer-build.XXXXXX")
# The build runs in a process group of its own, stopped whole if this
# script is stopped first.
sanitizer_build=
stop_sanitizer_build() {
    [ -z "$sanitizer_build" ] || kill -- "-$sanitizer_build" 2>/dev/null
    rm -f "$sanitizer_log"
}
trap stop_sanitizer_build EXIT
setsid nice -n 19 bash "$root/scripts/build.sh" "$root/build-asan" -DRERADOR_SANITIZE=ON "${tree[@]}" \
    >"$sanitizer_log" 2>&1 &
sanitizer_build=$!

if [ "$plain" = passed ]; then
    run_tests "$root/build" || plain=failed
fi

wait "$sanitizer_build" || sanitized=failed
sanitizer_build=
cat "$sanitizer_log"
if [ "$sanitized" = passed ]; then
    run_tests "$root/build-asan" -LE no-sanitizer || sanitized=failed
fi

echo "test.sh: plain build and tests: $plain"
echo "test.sh: sanitizer build and tests: $sanitized"
[ "$plain" = passed ] && [ "$sanitized" = passed ]
