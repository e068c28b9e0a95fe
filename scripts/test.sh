#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: no display, no sound), the
# browser build's in headless Chromium last.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
scripts/web-test.sh
