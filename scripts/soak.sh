#!/usr/bin/env bash
# Plays random input across scene loads for HOURS of simulated time (default 10) and prints
# crashes, sanitizer reports and resident memory each simulated hour (each tenth of the run
# when shorter). BUILD is release (default: memory as a player's build uses it; growth
# after the first hour must stay under 1 MB) or debug (sanitizers on; memory only shown,
# since the sanitizers keep freed memory aside on purpose).
# Usage: scripts/soak.sh [HOURS] [release|debug]
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:-10}"
build="${2:-release}"

scripts/install-deps.sh >/dev/null
cmake --preset "$build" >/dev/null
cmake --build --preset "$build" -j "${WF_JOBS:-$(nproc)}" --target wakeflip >/dev/null

every=$(python3 -c "h=float('$hours'); print(1.0 if h >= 2 else h / 10)")
limit=()
if [ "$build" = release ]; then limit=(--max-growth-mb 1); fi
exec python3 scripts/soak.py --game "build/$build/app/wakeflip" --hours "$hours" --every "$every" "${limit[@]}"
