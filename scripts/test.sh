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
for preset in release asan; do
  echo "== $preset: build"
  scripts/build.sh "$preset"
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
