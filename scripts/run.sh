#!/usr/bin/env bash
# Installs what is needed, builds the release game and runs it.
# Extra arguments go to the game; without any it plays headless with the trace on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
if [ $# -eq 0 ]; then
  set -- --headless --scene 1 --seconds 5 --trace
fi
exec build/release/app/wakeflip --data-dir "${WAKEFLIP_DATA_DIR:-$PWD/build/userdata}" "$@"
