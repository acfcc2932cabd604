#!/usr/bin/env bash
# Installs what is needed, builds the debug preset (sanitizers on) and runs every test, the
# kill test among them; then a minute of fuzzing the scene loader and an hour of simulated
# random play under the sanitizers; then builds the web page and runs its browser tests
# (WF_SKIP_WEB=1 leaves the web page out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh debug
ctest --preset debug -j "$(nproc)"
scripts/fuzz.sh 60
scripts/soak.sh 1 debug

if [ "${WF_SKIP_WEB:-0}" != 1 ]; then
  scripts/web.sh
  if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q 'install ok installed'; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends chromium
  fi
  (cd tests/web && npm ci --no-audit --no-fund --silent && npm test)
fi
