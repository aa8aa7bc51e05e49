#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail
packages=(cmake g++ pkg-config libgtest-dev libgmock-dev libsdl2-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-liberation libosmesa6-dev libglu1-mesa-dev libpng-dev g++-mingw-w64-i686 xvfb xdotool x11-utils
  imagemagick wine wine32:i386 libopenmpt-dev openmpt123 libxmp-dev ffmpeg sox clang libclang-rt-14-dev
  libcli11-dev libsndfile1-dev emscripten chromium-headless-shell)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "Installing: ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx i386; then $sudo dpkg --add-architecture i386; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
