#!/usr/bin/env bash
# The source download helper on a machine apt has never fetched source lists for: asking for a version
# answers "unknown" instead of failing the build script, and the private list mirrors the machine's own
# archives as source entries without touching the machine's configuration.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
state="$(mktemp -d)"
trap 'rm -rf "$state"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

before=$({ find /etc/apt/sources.list /etc/apt/sources.list.d -type f -exec sha256sum {} + 2>/dev/null || true; } | sort)

version=$("$here/tools/debian-source.sh" "$state/apt" version pugixml) || fail "version on an empty state exits non-zero"
[ -z "$version" ] || fail "version on an empty state printed '$version'"

# The list alone, without reaching any archive: an update with no network may fail, the list must be right.
"$here/tools/debian-source.sh" "$state/apt" update >/dev/null 2>&1 || true
if [ -s "$state/apt/sources.list" ]; then
  grep -qv '^deb-src[[:space:]]' "$state/apt/sources.list" && fail "a one-line entry that is not deb-src"
fi
for f in "$state/apt/sources.list.d/"*.sources; do
  [ -f "$f" ] || continue
  grep -i '^types:' "$f" | grep -qvx 'Types: deb-src' && fail "$f has a stanza that is not deb-src"
done

after=$({ find /etc/apt/sources.list /etc/apt/sources.list.d -type f -exec sha256sum {} + 2>/dev/null || true; } | sort)
[ "$before" = "$after" ] || fail "the machine's apt sources changed"
echo "debian-source: ok"
