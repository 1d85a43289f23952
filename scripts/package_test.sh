#!/usr/bin/env bash
# Builds the .deb from the release build, unpacks it into a temporary root as dpkg would install it,
# and plays from there: the installed game must find its own assets, with no --assets.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls -t "$build"/sports-game_*.deb | head -1)"
info="$(dpkg-deb --info "$deb")"
grep -q 'Depends:.*libsdl2' <<<"$info" || { echo "package: no SDL dependency in $deb" >&2; exit 1; }
dpkg-deb -x "$deb" "$root"
module=usr/lib/sports_game/sports_game_window.so
for f in usr/bin/sports_game "$module" usr/share/sports_game/assets/settings.json \
         usr/share/applications/sports_game.desktop usr/share/icons/hicolor/scalable/apps/sports_game.svg; do
  [ -e "$root/$f" ] || { echo "package: $f missing from $deb" >&2; exit 1; }
done
"$root/usr/bin/sports_game" --check-scenes
"$root/usr/bin/sports_game" --headless --store memory --autoplay --level 0 | tee "$root/autoplay.txt"
grep -q "level 0 basketball: passed" "$root/autoplay.txt"
# The window comes from the installed module, found from the program's own place.
SDL_VIDEODRIVER=offscreen "$root/usr/bin/sports_game" --window 160x90 --store memory --level 0 \
  --screenshot "$root/shot.png" --at 0.5 >/dev/null
[ -s "$root/shot.png" ] || { echo "package: the installed game took no screenshot" >&2; exit 1; }
# Without its module the game still plays headless; a window is a clear error naming the module.
mv "$root/$module" "$root/module.away"
"$root/usr/bin/sports_game" --headless --store memory --level 0 --seconds 0.1 >/dev/null
status=0
SDL_VIDEODRIVER=offscreen "$root/usr/bin/sports_game" --window 160x90 --store memory --level 0 \
  --screenshot "$root/shot2.png" --at 0.5 >/dev/null 2>"$root/missing.txt" || status=$?
[ "$status" -eq 1 ] && grep -q "sports_game_window.so is missing" "$root/missing.txt" ||
  { echo "package: a missing window module gave exit $status: $(cat "$root/missing.txt")" >&2; exit 1; }
echo "package: $(basename "$deb") installs and plays"
