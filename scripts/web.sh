#!/usr/bin/env bash
# Installs what is missing, builds the browser game into build/web/ and serves it on 127.0.0.1.
#   scripts/web.sh [--port N] [--no-serve]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="${2:?--port needs a number}"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --no-serve) serve=0; shift ;;
    -h|--help) echo "usage: scripts/web.sh [--port N] [--no-serve]"; exit 0 ;;
    *) echo "web.sh: unknown argument '$1'" >&2; exit 1 ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number, got '$port'" >&2; exit 1 ;; esac

tools/bootstrap.sh

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
missing=()
for p in emscripten dpkg-dev xz-utils python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# emcc's JS optimizer needs Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))

# FreeType and pugixml have no wasm build in Debian: build them from Debian's own source packages, once.
deps="$root/build/web-deps"
prefix="$deps/prefix"
# apt's lists and cache for the source downloads stay under build/; the machine's apt is left as it is.
apt_state="$deps/apt"
lists_fresh=0
build_source_package() { # package, then CMake options
  local package="$1"; shift
  local stamp="$prefix/.$package"
  local version
  version=$(tools/debian-source.sh "$apt_state" version "$package")
  if [ -f "$stamp" ] && { [ -z "$version" ] || [ "$(cat "$stamp")" = "$version" ]; }; then
    return # built before, from this version (or the archive is not known here yet)
  fi
  if [ "$lists_fresh" -eq 0 ]; then
    echo "Reading Debian's source package lists"
    tools/debian-source.sh "$apt_state" update
    lists_fresh=1
    version=$(tools/debian-source.sh "$apt_state" version "$package")
  fi
  if [ -z "$version" ]; then
    echo "web.sh: no Debian source package '$package' in the machine's configured archives" >&2
    exit 1
  fi
  echo "Building $package $version for wasm from Debian's source package"
  rm -rf "$deps/src/$package" "$deps/build/$package"
  tools/debian-source.sh "$apt_state" fetch "$package" "$deps/src/$package"
  local tree
  tree=$(find "$deps/src/$package" -mindepth 1 -maxdepth 1 -type d | head -1)
  emcmake cmake -S "$tree" -B "$deps/build/$package" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_CXX_FLAGS=-fwasm-exceptions "$@" >/dev/null
  cmake --build "$deps/build/$package" -j"$jobs" >/dev/null
  cmake --install "$deps/build/$package" >/dev/null
  mkdir -p "$prefix"
  echo "$version" > "$stamp"
}
mkdir -p "$prefix"
build_source_package pugixml -DPUGIXML_BUILD_TESTS=OFF
build_source_package freetype -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
  -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

# The game.
cmake_dir="$root/build/web-cmake"
emcmake cmake -S . -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release -DTESSORA_WEB=ON -DTESSORA_SDL=OFF \
  -DTESSORA_TESTS=OFF -DTESSORA_BENCH=OFF -DTESSORA_WEB_PREFIX="$prefix" >/dev/null
cmake --build "$cmake_dir" -j"$jobs" --target tessora

# The site: the game's files, then the page's files (web/) with the build version stamped into the worker.
out="$root/build/web"
rm -rf "$out"
mkdir -p "$out"
cp "$cmake_dir/tessora.js" "$cmake_dir/tessora.wasm" "$cmake_dir/tessora.data" "$out/"
# What the page fetches after its first frame (the menu's music), at its path under assets/.
cp -r "$cmake_dir/web-assets/late/." "$out/"
if [ -d web ]; then
  python3 tools/web-stamp.py "$out"
fi
echo "Built build/web"

if [ "$serve" -eq 1 ]; then
  echo "Serving http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$out" "$port"
fi
