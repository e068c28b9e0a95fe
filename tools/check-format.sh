#!/usr/bin/env bash
# Checks that the project's C++ files are formatted as .clang-format says; prints the offending lines and
# fails if any file would change. Build folders and generated files are left out.
#   tools/check-format.sh [clang-format binary]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format="${1:-${CLANG_FORMAT:-}}"
if [ -z "$clang_format" ]; then
  for candidate in clang-format-14 clang-format; do
    if command -v "$candidate" >/dev/null; then clang_format="$candidate"; break; fi
  done
fi
if [ -z "$clang_format" ] || ! command -v "$clang_format" >/dev/null; then
  echo "check-format: clang-format not found (Debian: apt-get install clang-format)" >&2
  exit 2
fi
# The project's own C++ files, as git knows them (so nothing under build/ or other ignored folders).
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' ':!:build/**')
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C++ files found" >&2
  exit 2
fi
if printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$(nproc)" "$clang_format" --dry-run --Werror --style=file; then
  echo "check-format: ${#files[@]} files follow .clang-format"
else
  echo "check-format: files above differ from .clang-format; run $clang_format -i on them" >&2
  exit 1
fi
