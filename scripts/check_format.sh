#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what the repo's .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
bad=()
while IFS= read -r f; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then bad+=("$f"); fi
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -ne 0 ]; then
  printf 'format: %s differs from .clang-format (run clang-format -i on it)\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: every source matches .clang-format"
