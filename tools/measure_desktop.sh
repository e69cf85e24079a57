#!/usr/bin/env bash
# The desktop app's figures as a whole program: time from start to the first
# frame on screen, and peak memory while it shows the record page of 10,000
# training days. Uses the display it finds, or a virtual one (Xvfb).
set -euo pipefail
binary=$(realpath "$1")
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "Start to first frame on screen (5 runs, ms; from exec, and from main):"
for run in 1 2 3 4 5; do
    mkdir -p "$work/start$run"
    before=$(date +%s.%N)
    line=$("$binary" --data-dir "$work/start$run" --window-size 640x1000 --quit-after-frames 1 --report-timing 2>&1 | grep 'first frame')
    shown=$(sed -E 's/.*unix time ([0-9.]+).*/\1/' <<<"$line")
    from_main=$(sed -E 's/.* ([0-9.]+) ms after start.*/\1/' <<<"$line")
    awk -v a="$before" -v b="$shown" -v m="$from_main" 'BEGIN { printf "  %.1f  %.1f\n", (b - a) * 1000, m }'
done

mkdir -p "$work/record"
{
    printf '[save1]\r\nFirsttime=0\r\nProgress=321\r\nTotal=300000\r\nDay=10000\r\n[Date]\r\n'
    for ((i = 0; i < 10000; i++)); do printf '%d=%d/%d/%d\r\n' $i $((i % 28 + 1)) $((i % 12 + 1)) $((1999 + i / 365)); done
    printf '[Dailytotal]\r\n'
    for ((i = 0; i < 10000; i++)); do printf '%d=%d\r\n' $i $((10 + i % 90)); done
} >"$work/record/savedata.ini"
/usr/bin/time -v "$binary" --data-dir "$work/record" --window-size 640x1000 --quit-after-frames 150 2>"$work/time.txt" &
app=$!
sleep 1.5
xdotool search --name '^Korvane$' mousemove --window %1 320 710 click 1 >/dev/null
wait "$app"
echo "Peak memory on the record page with 10,000 days: $(grep 'Maximum resident' "$work/time.txt" | awk '{print $NF}') KiB"
