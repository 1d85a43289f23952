#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those that are missing. Safe to run again.
#   scripts/setup.sh [--web]
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy dpkg-dev file python3
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev nlohmann-json3-dev libsqlite3-dev
  libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  # software GL and the offscreen video driver for screenshots and rendering tests without a display
  libgl1-mesa-dri libegl-mesa0 mesa-utils xvfb xauth
)
# --web: also the browser build and its tests: Emscripten, tclsh for SQLite's own source build, and
# Chromium to play the page headless (driven from node).
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten tcl chromium)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
