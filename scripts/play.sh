#!/usr/bin/env bash
# Plays the game: in a window where there is a display, headless otherwise. Extra arguments go to
# the game (see README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release >/dev/null
game=build/release/sports_game
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$game" "$@"
fi
echo "play: no display here, so the bot plays the whole game headless, scene by scene: the consent"
echo "dialog, the menu, the character screen and its level panel, then each of the five levels"
exec "$game" --headless --store memory --trace --autoplay "$@"
