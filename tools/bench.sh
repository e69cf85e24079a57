#!/usr/bin/env bash
# Runs every benchmark binary in the build folder.
set -euo pipefail
folder=$1
status=0
for binary in "$folder"/bench/korvane_bench_*; do
    [[ -x "$binary" ]] || continue
    echo "== $(basename "$binary")"
    "$binary" --benchmark_min_time=0.2 || status=1
done
exit $status
