#!/usr/bin/env bash
# Fails when a file includes a layer above its own. The engine's floor (core and math)
# includes only itself; the engine never includes the game or the app; the game never includes the app.
# In the app, the platform pieces (render, input, audio) include only themselves, the program only
# them, and automation and the authoring tools sit on the program; only the program's entry
# (app/Program, app/main) and the browser page put them together.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
# check FOLDERS... -- ALLOWED-PREFIX...: every quoted include in FOLDERS must start with an allowed prefix.
check() {
  local folders=() allowed=()
  while [ "$1" != "--" ]; do folders+=("$1"); shift; done
  shift
  allowed=("$@")
  while IFS=: read -r file line text; do
    local target ok=0
    target="$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")"
    for a in "${allowed[@]}"; do
      case "$target" in "$a"*) ok=1 ;; esac
    done
    if [ "$ok" -eq 0 ]; then bad+=("$file:$line: includes $target"); fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${folders[@]}" --include='*.h' --include='*.cpp' || true)
}
floor=(engine/core/ engine/math/)
check engine/math -- engine/math/
check engine/core -- "${floor[@]}"
check engine -- engine/
# The services (ads, links, the screen, settings) sit on the floor, the files and the store; the UI,
# which lays out against the screen and draws the ads' stand-ins, sits on them.
check engine/services -- "${floor[@]}" engine/services/ engine/io/ engine/store/
check game -- engine/ game/
platform=(app/render/ app/input/ app/audio/)
for piece in render input audio; do check "app/$piece" -- engine/ game/ "app/$piece/"; done
check app/program -- engine/ game/ app/program/ "${platform[@]}"
check app/automation -- engine/ game/ app/automation/ app/program/ "${platform[@]}"
check app/tools -- engine/ game/ app/tools/ app/program/
# SDL and GL belong to the window's side (the platform pieces and app/program/Window*), which the
# desktop program loads as a module only when it opens a window: nothing else of the app names them.
while IFS=: read -r file line text; do
  case "$file" in app/render/* | app/input/* | app/audio/* | app/program/Window* | app/web/*) continue ;; esac
  bad+=("$file:$line: includes${text#*include} outside the window's side")
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|epoxy/)' app --include='*.h' --include='*.cpp' || true)
if [ ${#bad[@]} -ne 0 ]; then
  printf 'layers: %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "layers: every include points down"
