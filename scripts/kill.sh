#!/usr/bin/env bash
# The kill test at length: ROUNDS kills (default 2000) of a child writing progress, each at
# a random moment, with SEED (default 15). Prints kills, integrity failures and lost writes.
# Usage: scripts/kill.sh [ROUNDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
cmake --preset debug >/dev/null
cmake --build --preset debug -j "${WF_JOBS:-$(nproc)}" --target wf_platform_tests >/dev/null
WF_KILL_ROUNDS="${1:-2000}" WF_KILL_SEED="${2:-15}" \
  exec build/debug/tests/wf_platform_tests --gtest_filter='StoreKill.*' --gtest_brief=1
