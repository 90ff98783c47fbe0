#!/usr/bin/env bash
# Installs the Debian packages that what you are about to do needs, and
# nothing when they are all there already:
#   scripts/install-deps.sh [play] [server] [web] [test]
#     play    building the game and playing it
#     server  building and running the leaderboard server (and play's)
#     web     (or --web) what the web player's module is built from: emscripten,
#             and the drawing library's own source (apt-get source
#             allegro4.4), unpacked into /usr/local/src/rerador/allegro4.4,
#             where the build looks for it
#     test    building everything and running every test (all of the above)
# With no group it installs them all.
set -euo pipefail

play=(
  g++ cmake make pkg-config
  liballegro4-dev libx11-dev libxinerama-dev zlib1g-dev
  libcurl4-openssl-dev nlohmann-json3-dev
)
server=(
  "${play[@]}"
  libpqxx-dev libcpp-httplib-dev libssl-dev postgresql python3
)
test=(
  "${server[@]}"
  ccache
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils x11-apps imagemagick xfonts-base
  dpkg-dev desktop-file-utils lintian appstream man-db
  valgrind
  evilwm wmctrl
  curl jq chromium
)

[ $# -gt 0 ] || set -- test
packages=()
web=0
for group in "$@"; do
  case $group in
    play) packages+=("${play[@]}") ;;
    server) packages+=("${server[@]}") ;;
    web | --web) web=1 ;;
    test) packages+=("${test[@]}"); web=1 ;;
    *) echo "install-deps: no group '$group' (play, server, web or test)" >&2; exit 2 ;;
  esac
done
[ "$web" = 1 ] && packages+=(emscripten)
allegro_source=/usr/local/src/rerador/allegro4.4

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
need_source=0
[ "$web" = 1 ] && [ ! -f "$allegro_source/cmake/FileList.cmake" ] && need_source=1
[ ${#missing[@]} -eq 0 ] && [ "$need_source" = 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$need_source" = 1 ] || exit 0

# The source of the library the game builds on, as Debian publishes it for
# this release (apt checks its checksum against the signed index). Only the
# upstream archive is taken: the web module compiles the library's C as it
# is, with its own configuration.
echo "install-deps: fetching the drawing library's source (allegro4.4) into $allegro_source"
if ! apt-get source --print-uris allegro4.4 >/dev/null 2>&1; then
  . /etc/os-release
  "${sudo[@]}" tee /etc/apt/sources.list.d/rerador-debian-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${sudo[@]}" apt-get update -qq
fi
download=$(mktemp -d)
trap 'rm -rf "$download"' EXIT
(cd "$download" && apt-get source --tar-only -qq allegro4.4 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
archive=$(ls "$download"/allegro4.4_*.orig.tar.* 2>/dev/null | head -n1)
[ -n "$archive" ] || { echo "install-deps: the drawing library's source could not be fetched" >&2; exit 1; }
mkdir -p "$download/unpacked"
tar -xf "$archive" -C "$download/unpacked" --strip-components=1
"${sudo[@]}" mkdir -p "$(dirname "$allegro_source")"
"${sudo[@]}" rm -rf "$allegro_source"
"${sudo[@]}" mv "$download/unpacked" "$allegro_source"
