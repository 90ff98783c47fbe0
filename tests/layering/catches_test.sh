#!/usr/bin/env bash
# The include check on a small tree of its own: it passes what the table
# allows and names each include the table does not, a file with no row and
# an include of no file.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/docs "$tree"/src/low "$tree"/src/high "$tree"/src/loose "$tree"/harness
cat >"$tree"/docs/architecture.md <<'TABLE'
## Folders and what each may include

| folder | library | what it is | may include |
| --- | --- | --- | --- |
| `src/low/` | — | the bottom | the standard library only |
| `src/high/` | — | above it | `src/low/` |
| `harness/` | — | beside | `src/high/one.h` |

## Next
TABLE
echo '#pragma once' >"$tree"/src/low/base.h
printf '#pragma once\n#include "low/base.h"\n' >"$tree"/src/high/one.h
printf '#include "one.h"\n#include "low/base.h"\n' >"$tree"/src/high/one.cpp
printf '#include "high/one.h"\n' >"$tree"/harness/fine.cpp
printf '#include "high/one.h"\n' >"$tree"/src/low/upward.cpp
printf '#include "low/base.h"\n' >"$tree"/harness/skips.cpp
printf '#include "low/missing.h"\n' >"$tree"/src/high/missing.cpp
echo '#pragma once' >"$tree"/src/loose/stray.h

status=0
out=$(python3 "$check" "$tree") || status=$?
fail() { echo "FAIL: $*"; echo "$out"; exit 1; }
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
expect() { grep -qF -- "$1" <<<"$out" || fail "no line: $1"; }
expect 'src/low/upward.cpp: #include "high/one.h"'
expect 'harness/skips.cpp: #include "low/base.h"'
expect 'src/high/missing.cpp: #include "low/missing.h" names no file'
expect 'src/loose/stray.h: its folder has no row'
[ "$(wc -l <<<"$out")" -eq 4 ] || fail "lines for allowed includes too"
echo "the check names exactly the four faults"
