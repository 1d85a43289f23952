#!/usr/bin/env bash
# Builds the browser version and plays it in headless Chromium: the whole game by the bot, to pass
# and to fail, a reload that keeps progress, a phone page's touch taps from the consent dialog to a
# basket, and the menu and a level at desktop and phone sizes (pictures in build/web/screens/). The driver, playwright-core, comes from the npm registry once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build-only
runner=build/web/test-runner
mkdir -p "$runner"
cp tests/web/package.json tests/web/browser_test.mjs "$runner/"
if [ ! -d "$runner/node_modules/playwright-core" ]; then
  (cd "$runner" && npm install --no-audit --no-fund --silent)
fi
node "$runner/browser_test.mjs" build/web build/web/screens
