#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer) and runs each for SECONDS.
#   tools/fuzz.sh [SECONDS] [--smoke]
# New inputs are kept in build/fuzz/corpus/TARGET and read again on the next
# run; --smoke starts from the committed seed corpus alone and keeps nothing.
# A crash, hang or sanitizer report fails the script and leaves the input in
# build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
smoke=false
[[ "${2:-}" == "--smoke" ]] && smoke=true
jobs=${JOBS:-$(nproc)}

tools/deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" >/dev/null

# The driver target's app writes its save file, flushed, many times a second:
# a folder in memory keeps the fuzzer fast.
if [[ -d /dev/shm && -w /dev/shm ]]; then
    export TMPDIR=/dev/shm
fi

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d -p /tmp)
trap 'rm -rf "$scratch"' EXIT

status=0
for target in save_file ini_document driver; do
    if $smoke; then
        found="$scratch/$target"
    else
        found="build/fuzz/corpus/$target"
    fi
    mkdir -p "$found"
    echo "== fuzzing $target for ${seconds}s"
    # The first folder takes the new inputs; the committed seeds are only read.
    if ! build/fuzz/fuzz/korvane_fuzz_$target "$found" "fuzz/corpus/$target" \
        -dict="fuzz/$target.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -artifact_prefix="$artifacts/$target-" -print_final_stats=1 2>"$scratch/$target.log"; then
        status=1
        tail -n 60 "$scratch/$target.log" >&2
        echo "fuzz: $target failed; the input is in $artifacts" >&2
    else
        grep -E '^(stat::number_of_executed_units|stat::new_units_added|Done )' "$scratch/$target.log" || true
    fi
done
exit $status
