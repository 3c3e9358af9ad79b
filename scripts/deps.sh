#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and tools need, when missing.
# Runs as root, or through sudo when it is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libglm-dev libbullet-dev libfmt-dev libcli11-dev nlohmann-json3-dev libpugixml-dev
  libssl-dev libcurl4-openssl-dev libpng-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libfontconfig-dev fonts-wqy-microhei
  libopenal-dev libsndfile1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
)
# The test command also needs the .NET peer and a virtual display.
if [ "${1:-}" = "--tests" ]; then
  packages+=(mono-mcs mono-runtime xvfb xauth libgl1-mesa-dri mesa-utils libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "error: these packages are missing and this is not root (no sudo): ${missing[*]}" >&2
    exit 1
  fi
fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
