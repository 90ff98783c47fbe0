#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need, and
# nothing when they are all there already.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  liballegro4-dev libx11-dev zlib1g-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick
  dpkg-dev desktop-file-utils lintian appstream man-db
  valgrind
  libxinerama-dev evilwm wmctrl xfonts-base
  libcurl4-openssl-dev
  libpqxx-dev libcpp-httplib-dev nlohmann-json3-dev postgresql curl jq python3 chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root (or install sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
