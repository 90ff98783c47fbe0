#!/usr/bin/env bash
# A scripted game of 3000 ticks (60 s of play), every frame composed, under
# valgrind's memcheck: no error, and nothing definitely or indirectly lost.
# usage: valgrind.sh TOOL DATA_DIR KEY_SCRIPT SUPPRESSIONS
set -euo pipefail
tool=$1 data=$2 script=$3 suppressions=$4
exec valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --track-origins=yes --suppressions="$suppressions" \
  "$tool" --data "$data" --script "$script" --compose 1 --check
