#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both.
# Both halves always run, whatever the first one gives; the summary says how
# each went and the exit status is non-zero when either failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --web || exit 1

# One half: build DIR with the extra cmake arguments, then run its tests
# with the ctest arguments after "--".
half() {
    local dir=$1 cmake_args=() ctest_args=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do cmake_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    ctest_args=("$@")
    bash "$root/scripts/build.sh" "$dir" "${cmake_args[@]}" || return 1
    (cd "$dir" && ctest --output-on-failure "${ctest_args[@]}") || return 1
}

plain=passed
half "$root/build" || plain=failed
sanitized=passed
half "$root/build-asan" -DRERADOR_SANITIZE=ON -- -LE no-sanitizer || sanitized=failed

echo "test.sh: plain build and tests: $plain"
echo "test.sh: sanitizer build and tests: $sanitized"
[ "$plain" = passed ] && [ "$sanitized" = passed ]
