#!/usr/bin/env bash
# Installs what is needed, builds the release game (the game alone: tests and benchmarks
# wait for scripts/test.sh) and runs it.
# Extra arguments go to the game. Without a display the game says so and plays a short
# headless demo instead: the autopilot riding level 1.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "Building the game (the first build takes a few minutes; later ones only what changed)..."
if [ -t 1 ]; then
    scripts/build.sh release wakeflip
else
    # Not a terminal: one line per tenth of the build instead of one per file.
    scripts/build.sh release wakeflip | awk '
        /^\[[0-9]+\/[0-9]+ / {
            split(substr($1, 2), n, "/")
            step = int(10 * n[1] / n[2])
            if (step != last) { last = step; print "  built " n[1] " of " n[2] }
            next
        }
        { print }'
fi
exec build/release/app/wakeflip "$@"
