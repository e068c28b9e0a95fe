#!/usr/bin/env bash
# Regenerates every picture and sound under assets/ from the generators in
# tools/art and tools/sound. Output is deterministic (fixed seeds), so a run
# on an unchanged tree changes no committed file.
set -euo pipefail
export PYTHONDONTWRITEBYTECODE=1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The generators need Debian's Pillow; a python3 earlier in PATH (pyenv,
# venv) may not have it, so prefer the system interpreter.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c "import PIL" 2>/dev/null; then
    python="$candidate"
    break
  fi
done
if [ -z "$python" ]; then
  echo "make-assets: no python3 with PIL found; run tools/bootstrap.sh" >&2
  exit 1
fi

# The sounds are encoded to Ogg Vorbis by Debian's oggenc (vorbis-tools).
if ! command -v oggenc >/dev/null; then
  echo "make-assets: no oggenc found; run tools/bootstrap.sh" >&2
  exit 1
fi

for script in "$here"/art/*.py "$here"/sound/*.py; do
  case "$(basename "$script")" in _*) continue ;; esac
  echo "make-assets: $(basename "$(dirname "$script")")/$(basename "$script")"
  (cd "$(dirname "$script")" && "$python" "$script")
done
echo "make-assets: done"
