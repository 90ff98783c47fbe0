#!/usr/bin/env bash
# Runs one end-to-end scenario by name, e.g. `run.sh start`; exit status 0
# when it passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
source "$here/scenarios.sh"
source "$here/sound_scenarios.sh"
source "$here/display_scenarios.sh"
source "$here/keys_scenarios.sh"
[ $# -eq 1 ] && declare -F "scenario_$1" >/dev/null || fail "usage: run.sh SCENARIO (no scenario \"${1:-}\")"
"scenario_$1"
echo "PASS: $1"
