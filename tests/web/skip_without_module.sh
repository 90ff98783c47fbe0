# Sourced by the web player's tests: exits 77 (skipped) with a line saying
# why when the module is not built.
skip_without_module() {
  if [ ! -f "$1/rerador-player.wasm" ]; then
    echo "skipped: the web player's module is not built in this tree (it needs emscripten and" \
      "the drawing library's source: bash scripts/install-deps.sh --web)"
    exit 77
  fi
}
