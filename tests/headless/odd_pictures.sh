#!/usr/bin/env bash
# Plays the every-picture script with each of the nine pictures at half its
# size, and at 24 bits per pixel, drawing a frame every 5th tick: the game
# accepts such pictures, so it must draw them without reading outside them.
# Under valgrind every read is checked, the library's own included; in the
# sanitizer build the game's own code is.
# usage: odd_pictures.sh TOOL DATA_DIR PICTURE_VARIANT KEY_SCRIPT WORK_DIR (valgrind SUPP | direct)
set -uo pipefail
tool=$1 data=$2 variant=$3 script=$4 work=$5 how=$6 suppressions=${7:-}
pictures=(perso.bmp troll.bmp trollcontent.bmp trollmange.bmp dump.bmp dump2.bmp
          feed.bmp cannon.bmp bg.bmp)
runner=()
if [ "$how" = valgrind ]; then
  runner=(valgrind --tool=memcheck --error-exitcode=99 --leak-check=full
          --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect
          --suppressions="$suppressions" -q)
fi
failures=0
rm -rf "$work"
for p in "${pictures[@]}"; do
  for kind in half deep; do
    dir=$work/${p%.bmp}-$kind
    mkdir -p "$dir"
    cp "$data"/*.bmp "$dir"/
    "$variant" "$data/$p" "$dir/$p" "$kind" || { echo "FAIL $p $kind: no variant"; failures=$((failures + 1)); continue; }
    if "${runner[@]}" "$tool" --data "$dir" --script "$script" --score 7990 --compose 5 --check \
        > "$dir.out" 2> "$dir.err"; then
      echo "ok   $p $kind: $(tail -n 1 "$dir.out")"
    else
      echo "FAIL $p $kind:"; head -n 30 "$dir.err"
      failures=$((failures + 1))
    fi
  done
done
echo "odd_pictures: $failures failure(s)"
[ "$failures" -eq 0 ]
