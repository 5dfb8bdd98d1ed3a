#!/usr/bin/env bash
# Installs every Debian package Glimmerdusk needs to build, play and test. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri libegl1 libegl-dev
  libsdl2-dev libimgui-dev fonts-liberation2
  libmpg123-dev libmp3lame-dev lame
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libopenjp2-7-dev
  xvfb xauth xdotool x11-utils imagemagick sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
