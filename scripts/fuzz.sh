#!/usr/bin/env bash
# Fuzzes the scene loader with libFuzzer for SECONDS (default 60), seeded with the game's
# own scenes and prefabs. The corpus grows in build/fuzz/corpus across runs; a crashing
# input is kept as build/fuzz/crash-*. Prints the inputs tried and the crashes found, and
# fails when there was one.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/install-deps.sh >/dev/null
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${WF_JOBS:-$(nproc)}" >/dev/null

out=build/fuzz
mkdir -p "$out/corpus" "$out/seeds"
find data/scenes data/prefabs -name '*.json' -exec cp {} "$out/seeds/" \;
log="$out/fuzz.log"

status=0
"$out/fuzz/fuzz_scene_loader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/" "$out/corpus" "$out/seeds" >"$log" 2>&1 || status=$?

inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
crashes=$(find "$out" -maxdepth 1 -newer "$out/seeds" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
echo "fuzz: ${inputs:-0} inputs in ${seconds} s, ${crashes} crashes, corpus of $(find "$out/corpus" -type f | wc -l) inputs (log: $log)"
if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
  grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
  exit 1
fi
