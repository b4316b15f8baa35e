#!/usr/bin/env bash
# Builds everything and shows what every built module file offers, as the host sees it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qx_native_deps
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
mapfile -t files < <(sed 's|^|build/default/qxm/|; s|$|.qxm|' build/default/deliverables.txt)
build/default/bin/qxhost info "${files[@]}"
