#!/usr/bin/env bash
# Builds and runs every test: natively, under AddressSanitizer and UndefinedBehaviorSanitizer,
# and as 32-bit Windows module files under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qx_native_deps
qx_windows_deps
jobs="$(nproc)"
for preset in default sanitize windows; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset" -j"$jobs"
  echo "== $preset: done after ${SECONDS}s"
done
