#!/usr/bin/env bash
# Retakes the README's screenshots, docs/start.png, docs/play.png and
# docs/pause.png, by playing the built game in a private X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" "$root/build" -DRERADOR_TESTS=ON -DRERADOR_SERVER=ON
cd "$root/build"
RERADOR_SCREENSHOTS="$root/docs" ctest -R '^e2e_(start|play|pause)$' --output-on-failure
