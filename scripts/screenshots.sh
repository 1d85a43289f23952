#!/usr/bin/env bash
# Makes the README's screenshots again (docs/*.png): the game rendered offscreen at a fixed frame time,
# so the same build gives the same pictures, with or without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
game=build/release/sports_game
size=640x360
mkdir -p docs

"$game" --store memory --window "$size" --screenshot docs/boot.png --at 1
"$game" --store memory --window "$size" --script scripts/shots/main_menu.scenario \
  --screenshot docs/main_menu.png --at 0.1

# The basketball level with the second character: a moment of its opening cutscene, and a ball in
# flight a second after the first shot.
scenario="$(mktemp)"
trap 'rm -f "$scenario"' EXIT
# Pictures of the level itself: its opening interstitial stays off them.
printf 'ads hidden\nstore set Selected_Player 1\nstore set Level 0\nload Gameplay\n' >"$scenario"
"$game" --store memory --window "$size" --script "$scenario" --screenshot docs/gameplay_cutscene.png --at 1.5
printf 'advance 4\ntap /HUD/Canvas/controls/Basketball/Shoot\n' >>"$scenario"
"$game" --store memory --window "$size" --script "$scenario" --screenshot docs/gameplay.png --at 1

# The archery level's aiming view, and the level-passed panel.
"$game" --store memory --window "$size" --script scripts/shots/archery_aim.scenario \
  --screenshot docs/archery_aim.png --at 0.1
"$game" --store memory --window "$size" --script scripts/shots/level_passed.scenario \
  --screenshot docs/level_passed.png --at 0.1

# The character carousel on a locked character, and the level panel on an unlocked card.
"$game" --store memory --window "$size" --script scripts/shots/carousel.scenario \
  --screenshot docs/carousel.png --at 0.1
"$game" --store memory --window "$size" --script scripts/shots/level_panel.scenario \
  --screenshot docs/level_panel.png --at 0.1

# A swing, a kick and a catch, each at the moment it lands.
"$game" --store memory --window "$size" --script scripts/shots/baseball_swing.scenario \
  --screenshot docs/baseball_swing.png --at 0.3
"$game" --store memory --window "$size" --script scripts/shots/soccer_kick.scenario \
  --screenshot docs/soccer_kick.png --at 0.2
"$game" --store memory --window "$size" --script scripts/shots/frisbee_catch.scenario \
  --screenshot docs/frisbee_catch.png --at 1.0

# The contact sheet: each of the five levels in play, side by side.
sheet="$(mktemp -d)"
trap 'rm -f "$scenario"; rm -rf "$sheet"' EXIT
for level in 0 1 2 3 4; do
  printf 'ads hidden\nstore set Level %d\nload Gameplay\n' "$level" >"$sheet/$level.scenario"
  "$game" --store memory --window "$size" --script "$sheet/$level.scenario" --screenshot "$sheet/$level.png" --at 7
done
if ! command -v montage >/dev/null; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick >/dev/null
fi
montage "$sheet"/0.png "$sheet"/1.png "$sheet"/2.png "$sheet"/3.png "$sheet"/4.png \
  -tile 3x2 -geometry +4+4 -background '#1d2430' docs/levels.png
