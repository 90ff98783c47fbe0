#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from its data folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build"
cd "$root/build/data"
exec ../rerador
