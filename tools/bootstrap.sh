#!/usr/bin/env bash
# Installs the Debian packages Tessora needs when any of them is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build clang-format pkg-config clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev
  libglm-dev libstb-dev libpugixml-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core
  python3 python3-pil vorbis-tools fonttools
  desktop-file-utils appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
