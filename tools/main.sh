#!/usr/bin/env bash
# Builds everything, shows what every built module file offers, as the host sees it, and runs
# the example scenarios, comparing each with its expected output.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qx_native_deps
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
mapfile -t files < <(sed 's|^|build/default/qxm/|; s|$|.qxm|' build/default/deliverables.txt)
status=0
build/default/bin/qxhost info "${files[@]}" || status=1
for script in examples/*.qx; do
  echo "== ${script}"
  if build/default/bin/qxhost run "${script}" | tee build/default/example.out &&
    cmp -s build/default/example.out "${script%.qx}.expected"; then
    echo "-- as expected"
  else
    echo "-- differs from ${script%.qx}.expected" >&2
    status=1
  fi
done
exit "${status}"
