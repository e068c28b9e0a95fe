#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless: no display, no sound).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
