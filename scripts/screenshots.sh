#!/usr/bin/env bash
# Regenerates docs/screenshots with the real renderer, offscreen (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tessora-shots
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy ./build/release/tessora-shots docs/screenshots
