#!/usr/bin/env bash
# Makes docs/screens/ again: each scene and level at 1280 x 720 (16:9), 720 x 1280 (portrait) and
# 2340 x 1080 (ultra-wide), rendered offscreen at the fixed frame time and halved in size. The same
# build gives the same pictures, with or without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
if ! command -v convert >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi
game=build/release/sports_game
out=docs/screens
mkdir -p "$out"
raw="$(mktemp -d)"
trap 'rm -rf "$raw"' EXIT

# name, scenario under scripts/shots, seconds after it ends
shots=(
  "menu main_menu 0.1"
  "chars carousel 0.1"
  "levels level_panel 0.1"
  "title title_card 0.1"
  "meter basketball_meter 0.1"
  "basketball basketball_shot 2.2"
  "archery archery_aim 0.1"
  "baseball baseball_swing 0.5"
  "soccer soccer_kick 1.9"
  "frisbee frisbee_catch 1.0"
  "pause paused 0.2"
  "pass level_passed 1.5"
  "fail level_failed 0.1"
)
for size in 1280x720 720x1280 2340x1080; do
  for shot in "${shots[@]}"; do
    read -r name scenario at <<<"$shot"
    SDL_VIDEODRIVER=offscreen "$game" --store memory --window "$size" \
      --script "scripts/shots/$scenario.scenario" --screenshot "$raw/${name}_$size.png" --at "$at"
    convert "$raw/${name}_$size.png" -resize 50% "$out/${name}_$size.png"
  done
done
echo "docs/screens: ${#shots[@]} shots at 3 sizes"
