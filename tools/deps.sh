#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, if it is missing. Sourced by main.sh and
# test.sh; installing needs root (or sudo).
set -euo pipefail

qx_need_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root to install ${missing[*]}" >&2; return 1; }
    sudo="sudo"
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The cross compiler for 32-bit Windows and Wine to run what it builds.
qx_windows_deps() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "adding the i386 architecture for Wine"
    if [ "$(id -u)" -ne 0 ]; then sudo dpkg --add-architecture i386; else dpkg --add-architecture i386; fi
  fi
  qx_need_packages g++-mingw-w64-i686 wine wine32:i386
}

qx_native_deps() {
  qx_need_packages cmake make g++ libgtest-dev libgmock-dev googletest libbenchmark-dev
}
