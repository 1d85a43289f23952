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
echo "play: no display here, so the game plays headless: boot, menu, Play, loading, next scene"
exec "$game" --headless --trace --script scripts/first_run.scenario "$@"
