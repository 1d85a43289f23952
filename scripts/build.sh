#!/usr/bin/env bash
# Configures and builds one preset (release or asan): scripts/build.sh PRESET [-DNAME=VALUE...]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
jobs="$(nproc 2>/dev/null || echo 2)"
# Further arguments are cache settings for the configure step (-DNAME=VALUE).
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
