#!/usr/bin/env bash
# Builds the browser version into build/web/ (index.html beside its .js, .wasm and .data) and serves
# that folder on http://127.0.0.1:8080/ until stopped. --build-only only builds. Open the address in
# a browser, or from a phone on the same network through any static server that serves the folder.
#   scripts/web.sh [--build-only] [--port N]
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="$2"; shift ;;
    *) echo "web.sh: unknown option $1 (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
scripts/setup.sh --web
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
scripts/web_deps.sh
jobs="$(nproc 2>/dev/null || echo 2)"
emcmake cmake -S . -B build/web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/web/cmake -j "$jobs"
for f in index.html index.js index.wasm index.data; do cp build/web/cmake/$f build/web/$f; done
echo "web: build/web/index.html"
if [ "$build_only" -eq 1 ]; then exit 0; fi
echo "web: serving build/web on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
