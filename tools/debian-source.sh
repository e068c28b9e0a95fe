#!/usr/bin/env bash
# Fetches Debian source packages without changing the machine's apt configuration: apt reads a private
# source list (the machine's own configured archives, as deb-src) and keeps its lists and cache under STATE.
#   tools/debian-source.sh STATE update               refresh the private lists from the archives
#   tools/debian-source.sh STATE version PACKAGE      the source version the private lists offer ("" if none)
#   tools/debian-source.sh STATE fetch PACKAGE DIR    unpack PACKAGE's source into DIR
set -euo pipefail
state="${1:?usage: debian-source.sh STATE update|version|fetch ...}"
action="${2:?usage: debian-source.sh STATE update|version|fetch ...}"
shift 2
mkdir -p "$state/sources.list.d" "$state/lists/partial" "$state/cache/archives/partial"
state="$(cd "$state" && pwd)"

opts=(-o Dir::Etc::SourceList="$state/sources.list" -o Dir::Etc::SourceParts="$state/sources.list.d"
  -o Dir::State::Lists="$state/lists" -o Dir::Cache="$state/cache" -o Debug::NoLocking=true)
# As root apt would download as its own user, who cannot write into the checkout.
[ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)

# The private list mirrors whatever archives the machine is configured with, so no address is kept here.
write_sources() {
  local srclist srcparts
  eval "$(apt-config shell srclist Dir::Etc::sourcelist/f srcparts Dir::Etc::sourceparts/d)"
  : >"$state/sources.list"
  rm -f "$state/sources.list.d/"*
  if [ -f "$srclist" ]; then
    sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$srclist" >>"$state/sources.list"
  fi
  local f
  for f in "$srcparts"/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$f" >>"$state/sources.list"
  done
  for f in "$srcparts"/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: the same archives, as source stanzas.
    awk 'tolower($1) == "types:" { print "Types: deb-src"; next } { print }' "$f" \
      >"$state/sources.list.d/$(basename "$f")"
  done
  if [ ! -s "$state/sources.list" ] && [ -z "$(ls -A "$state/sources.list.d")" ]; then
    echo "debian-source: the machine has no apt sources configured" >&2
    return 1
  fi
}

case "$action" in
  update)
    write_sources
    apt-get "${opts[@]}" -qq update
    ;;
  version)
    package="${1:?version needs a package}"
    # No lists yet (never updated) is not an error: the version is unknown.
    { apt-cache "${opts[@]}" showsrc "$package" 2>/dev/null || true; } | sed -n 's/^Version: //p' | head -1
    ;;
  fetch)
    package="${1:?fetch needs a package}"
    dir="${2:?fetch needs a folder}"
    mkdir -p "$dir"
    (cd "$dir" && apt-get "${opts[@]}" -qq source "$package" >/dev/null)
    ;;
  *)
    echo "debian-source: unknown action '$action'" >&2
    exit 2
    ;;
esac
