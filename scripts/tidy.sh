#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over every source of the engine, the game and the
# app, all files in parallel. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
if [ ! -f "$build/compile_commands.json" ]; then cmake --preset release >/dev/null; fi
jobs="${TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! run-clang-tidy -p "$build" -j "$jobs" -quiet "$(pwd)/(engine|game|app)/.*\.cpp\$" >"$log" 2>&1; then
  # Only the findings and their notes: not the command line of every file.
  grep -E -A3 '(warning|error):' "$log" >&2 || cat "$log" >&2
  echo "tidy: findings above (fix them, or a narrow NOLINT with the reason where one is wrong)" >&2
  exit 1
fi
echo "tidy: no finding in $(grep -cE '^clang-tidy' "$log" || true) files"
