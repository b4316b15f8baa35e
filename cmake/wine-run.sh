#!/usr/bin/env bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own (QX_WINEPREFIX, or
# wineprefix/ beside the program's folder), made on first use. Parallel callers wait for the one
# that makes it.
set -euo pipefail
program="$1"
shift
prefix="${QX_WINEPREFIX:-$(cd "$(dirname "$program")/.." && pwd)/wineprefix}"
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win32
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/.qx-ready" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait 2>/dev/null || true
    touch "$prefix/.qx-ready"
  fi
) 9>"$prefix.lock"
exec wine "$program" "$@"
