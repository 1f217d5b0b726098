#!/usr/bin/env bash
# Installs everything the builds and the tests need on a fresh Debian machine, or, given package
# names, only those (the benchmarks ask for their own tools this way).
#   scripts/install-deps.sh [PACKAGE...]
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang python3
  googletest libgtest-dev libgmock-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine32:i386 wine64
  xvfb x11-utils imagemagick fonts-nanum locales
  p7zip-full libarchive-tools
  zlib1g-dev libz-mingw-w64-dev libdeflate-dev valgrind time
  git osslsigncode openssl
)
everything=yes
if [ $# -gt 0 ]; then
  packages=("$@")
  everything=no
fi

need=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
  if [[ " ${need[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# Wine needs the Korean locale on the Linux side to keep Korean file names intact.
if [ "$everything" = yes ] && ! locale -a 2>/dev/null | grep -qi '^ko_KR\.utf-\?8$'; then
  sed -i 's/^# *\(ko_KR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ko_KR.UTF-8 UTF-8' /etc/locale.gen || echo 'ko_KR.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
