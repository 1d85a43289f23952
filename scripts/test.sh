#!/usr/bin/env bash
# Runs every test: the format, layer and store-key checks, both builds (release, and debug with
# AddressSanitizer + UBSan), CTest on both, clang-tidy, the scene checker, the package,
# and the browser build played in headless Chromium. Any failure exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --web
echo "== format"
scripts/check_format.sh
echo "== layers"
scripts/check_layers.sh
echo "== store keys"
scripts/check_store_keys.sh
jobs="$(nproc 2>/dev/null || echo 2)"
# On a small machine the release build leaves its unit tests out: they run under the sanitizers
# below, and building them twice would take most of the run's time there.
release_units=ON
if [ "$jobs" -lt 4 ]; then
  release_units=OFF
  echo "== $jobs cores: the unit tests run in the sanitizer build only"
fi
for preset in release asan; do
  echo "== $preset: build"
  if [ "$preset" = release ]; then
    scripts/build.sh "$preset" -DSPORTS_UNIT_TESTS="$release_units"
  else
    scripts/build.sh "$preset" -DSPORTS_UNIT_TESTS=ON
  fi
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== tidy"
scripts/tidy.sh
echo "== scene check"
build/release/sports_game --check-scenes
echo "== package"
scripts/package_test.sh
echo "== web"
scripts/web_test.sh
echo "== all tests passed"
