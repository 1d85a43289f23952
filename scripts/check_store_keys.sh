#!/usr/bin/env bash
# Fails when a progress key is named outside game/shell/ProgressKeys: stored files rely on each
# name, so one place spells them. Catches a store call given a literal key, and any literal that
# spells a stored name, in the game and the app. Comments and the designer field registrations
# that share a name (.field("Stars", ...)) do not count.
set -euo pipefail
cd "$(dirname "$0")/.."
names='coins|Level|Unlocked_level|Selected_Player|Stars|Best_Stars_[0-9]*|GDPR|Charlocknew[0-9]*|[A-Za-z0-9_]*_Skin|Volumes_Set|Music_Volume|Sound_Volume'
found="$(grep -rnE --include='*.h' --include='*.cpp' \
    -e '(get_int|set_int|add_int)\([[:space:]]*"' -e "\"($names)\"" game app |
  grep -vE '^game/shell/ProgressKeys\.(h|cpp):' |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' |
  grep -vE '\.field\("[A-Za-z_]+", &' || true)"
if [ -n "$found" ]; then
  printf '%s\n' "$found" >&2
  echo "store keys: name these through game/shell/ProgressKeys (or Coins) instead" >&2
  exit 1
fi
echo "store keys: every key is named in game/shell/ProgressKeys"
