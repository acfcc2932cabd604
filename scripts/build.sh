#!/usr/bin/env bash
# Configures and builds one preset (debug or release; release by default). Names after the
# preset build only those targets and what they need, e.g. `scripts/build.sh release wakeflip`.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
shift || true
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --preset "$preset" >/dev/null
# Ninja keeps its "[done/total]" status on one line when it writes to a terminal.
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t %p] }"
cmake --build --preset "$preset" -j "$(nproc)" "${targets[@]}"
