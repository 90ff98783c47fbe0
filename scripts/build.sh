#!/usr/bin/env bash
# Configures and builds one tree:
#   scripts/build.sh DIR [CMAKE OPTIONS...] [-- TARGET...]
# building the targets named after "--", or everything when none is.
set -euo pipefail
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
build=(cmake --build "$dir" -j "$(nproc)")
[ $# -gt 0 ] && build+=(--target "$@")
cmake -S "$(dirname "$0")/.." -B "$dir" "${options[@]}" >/dev/null
"${build[@]}"
