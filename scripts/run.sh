#!/usr/bin/env bash
# Installs what is needed, builds the release game and runs it.
# Extra arguments go to the game. Without a display the game says so and plays a short
# headless demo instead: the autopilot riding level 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
exec build/release/app/wakeflip "$@"
