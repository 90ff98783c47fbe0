#!/usr/bin/env bash
# Installs what playing needs if it is missing, builds the game and its data
# (and what installing it takes, nothing more) and starts it from its data
# folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" play
bash "$root/scripts/build.sh" "$root/build" -DRERADOR_TESTS=OFF -DRERADOR_SERVER=OFF -- game
cd "$root/build/data"
exec ../rerador
