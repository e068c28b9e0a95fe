#!/usr/bin/env bash
# Builds the browser version and runs its tests in Debian's headless Chromium (tests/web).
set -euo pipefail
cd "$(dirname "$0")/.."
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v node >/dev/null || missing+=(nodejs)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi
if [ -x scripts/web.sh ]; then
  scripts/web.sh --no-serve
else
  echo "web-test: no scripts/web.sh, so no browser build to test"
fi
node --test tests/web/
