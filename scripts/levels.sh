#!/usr/bin/env bash
# The full fairness report of the shipped levels: 200 seeded deals per level (the tests use fewer).
# Exits 1 when a level breaks a rule or random deals clear it less often than the bar.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target tessora-tool
exec ./build/release/tessora-tool levels assets "$@"
