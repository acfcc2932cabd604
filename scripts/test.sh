#!/usr/bin/env bash
# Installs what is needed, builds the debug preset (sanitizers on) and runs every test, the
# kill test among them; then a minute of fuzzing the scene loader and an hour of simulated
# random play under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh debug
ctest --preset debug -j "$(nproc)"
scripts/fuzz.sh 60
scripts/soak.sh 1 debug
