#!/usr/bin/env bash
# Fails when a source file includes a file of a higher layer, or when a source file sits in no
# layer. The layers are the `layers` block of CONVENTIONS.md, highest first; tests/, bench/ and
# fuzz/ may include anything. Usage: scripts/check-layers.sh [ROOT] (the repository by default).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# One line a layer: "folder/ folder/ — name: what it holds".
table=$(awk '/^```layers$/ { on = 1; next } /^```/ { on = 0 } on' CONVENTIONS.md | sed 's/:.*//')
if [[ -z "$table" ]]; then
    echo "check-layers: CONVENTIONS.md in $root has no layers block" >&2
    exit 2
fi

mapfile -t files < <(find . \( -path ./tests -o -path ./bench -o -path ./fuzz -o -path './build*' -o -path ./.git \) -prune \
    -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)
if [[ ${#files[@]} -eq 0 ]]; then
    echo "check-layers: no source files under $root" >&2
    exit 2
fi

awk -v table="$table" '
    BEGIN {
        layers = split(table, rows, "\n")
        for (i = 1; i <= layers; ++i) {
            split(rows[i], parts, " — ")
            label[layers - i] = parts[2]
            count = split(parts[1], prefixes, " ")
            for (j = 1; j <= count; ++j) rank[prefixes[j]] = layers - i
        }
    }
    # The layer of the longest prefix that matches, or -1.
    function layerOf(path,    p, best, found) {
        best = 0; found = -1
        for (p in rank) {
            if (index(path, p) == 1 && length(p) > best) { best = length(p); found = rank[p] }
        }
        return found
    }
    FNR == 1 {
        ++files
        here = layerOf(FILENAME)
        if (here < 0) { printf "%s: in no layer of CONVENTIONS.md\n", FILENAME; ++bad }
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        target = $0
        sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
        there = layerOf(target)
        if (here < 0 || there < 0) next
        if (there > here) {
            printf "%s:%d: includes %s: %s is above %s\n", FILENAME, FNR, target, label[there], label[here]
            ++bad
        } else if (there < here) {
            ++down
        } else {
            ++level
        }
    }
    END {
        if (bad) { printf "check-layers: %d include(s) or file(s) break the layers\n", bad; exit 1 }
        printf "check-layers: %d files in %d layers; %d includes point down, %d stay in their layer, none points up\n", files, layers, down, level
    }
' "${files[@]}"
