#!/usr/bin/env bash
# Fuzzes for as long as asked, under libFuzzer with AddressSanitizer (clang):
#   scripts/fuzz.sh [scene_file|scenario] [SECONDS]
# A crash leaves its input in build/fuzz/crashes/; replay it with the same command and the file.
# CI runs the seeded driver instead (ctest -R fuzz), a fixed count of inputs per build.
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-scene_file}"
seconds="${2:-60}"
case "$target" in
  scene_file) exe=fuzz_SceneFile ;;
  scenario) exe=fuzz_Scenario ;;
  *) echo "fuzz: unknown target $target (scene_file or scenario)" >&2; exit 2 ;;
esac
scripts/setup.sh
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed for libFuzzer (apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DSPORTS_LIBFUZZER=ON -DSPORTS_BENCH=OFF -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target "$exe" -j "$(nproc)"
mkdir -p "$build/crashes" "$build/corpus/$target"
"$build/$exe" -max_total_time="$seconds" -artifact_prefix="$build/crashes/" -max_len=65536 \
  "$build/corpus/$target" "tests/fuzz/corpus/$target"
