#!/usr/bin/env bash
# Installs every system package Korvalith needs to build, test and run on Debian 12.
# Quiet when everything is already there; says what it does otherwise.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev googletest libgtest-dev
  libbenchmark-dev libinih-dev valgrind
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick icoutils
  util-linux strace
  desktop-file-utils unzip libglib2.0-bin
  libreoffice-calc-nogui
  chromium fonts-dejavu-core poppler-utils
  python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "setup: installing ${#missing[@]} missing package(s): ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: enabling the i386 architecture (needed by wine32)"
  $SUDO dpkg --add-architecture i386
fi
echo "setup: refreshing the package lists"
$SUDO apt-get update -qq
echo "setup: installing (this takes a few minutes on a new machine)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
