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
for f in usr/bin/sports_game usr/share/sports_game/assets/settings.json \
         usr/share/applications/sports_game.desktop usr/share/icons/hicolor/scalable/apps/sports_game.svg; do
  [ -e "$root/$f" ] || { echo "package: $f missing from $deb" >&2; exit 1; }
done
"$root/usr/bin/sports_game" --check-scenes
"$root/usr/bin/sports_game" --headless --store memory --autoplay --level 0 | tee "$root/autoplay.txt"
grep -q "level 0 basketball: passed" "$root/autoplay.txt"
echo "package: $(basename "$deb") installs and plays"
