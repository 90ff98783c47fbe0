#!/usr/bin/env bash
# Installs what is missing, builds the game twice (plain, and with the
# address and undefined-behaviour sanitizers) and runs every test in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"

bash "$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure)

bash "$root/scripts/build.sh" "$root/build-asan" -DRERADOR_SANITIZE=ON
(cd "$root/build-asan" && ctest --output-on-failure -LE no-sanitizer)
