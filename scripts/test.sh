#!/usr/bin/env bash
# Installs what is needed, builds the debug preset (sanitizers on) and runs every test, the
# kill test among them; then a minute of fuzzing the scene loader and an hour of simulated
# random play under the sanitizers; then builds the web page and runs its browser tests
# (WF_SKIP_WEB=1 leaves the web page out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh debug

# LeakSanitizer's own stop-the-world tracer now and then crashes at a test's exit under load
# ("Tracer caught signal 11"), after the test itself has passed, and no leak is reported. When
# every failed test failed that way, they run again, at most twice; any other failure fails at
# once.
run_tests() {
  ctest --preset debug -j "$(nproc)" && return 0
  local logs=build/debug/Testing/Temporary failed crashed attempt
  for attempt in 1 2; do
    failed=$(grep -c . "$logs/LastTestsFailed.log" || true)
    crashed=$(grep -c 'LeakSanitizer has encountered a fatal error' "$logs/LastTest.log" || true)
    if [ "$failed" -eq 0 ] || [ "$failed" -ne "$crashed" ]; then return 1; fi
    echo "test.sh: $failed test(s) ended in a crash of the leak checker's tracer; running them again ($attempt of 2)"
    ctest --preset debug --rerun-failed --output-on-failure && return 0
  done
  return 1
}
run_tests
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
