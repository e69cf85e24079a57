#!/usr/bin/env bash
# The desktop app's figures as a whole program: time from start to the first
# frame on screen (with the picture of the last start's first frame kept, as at
# most starts, and with none, as at the first), the share of a core it takes
# while it shows a static screen and the main menu (whose emblem is animated),
# and peak memory while it shows the record page of 10,000 training days. Each figure is set beside its floor
# in the same run: a bare SDL2 window with the app's hints (korvane_bare_window,
# built beside the app), which blocks on its events once its frame is shown. Uses the display it finds, or a virtual one (Xvfb).
# Each window is found by the id of its own process.
set -euo pipefail
binary=$(realpath "$1")
bare=$(dirname "$binary")/korvane_bare_window
runs=${MEASURE_RUNS:-15}
work=$(mktemp -d)
xvfb_pid=""
app=""
cleanup() {
    [[ -n "$app" ]] && kill "$app" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    # The reminders' waiters the app started for each data folder outlive it, as they should for a
    # user, and would claim their folders again while they are removed.
    pkill -f -- "$work/" 2>/dev/null || true
    for _ in 1 2 3; do rm -rf "$work" 2>/dev/null && break; sleep 0.2; done
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The app's cache is the run's own, not the user's, and so are its reminders' units.
export XDG_CACHE_HOME="$work/cache"
export XDG_CONFIG_HOME="$work/config"

# Starts the app in the background on a data folder; its process id in $app.
launch() {
    "$binary" --data-dir "$1" --window-size 640x1000 --ad-delay 3600 "${@:2}" 2>>"$work/app.log" &
    app=$!
}
# The window of the app started last, waiting for it to show.
app_window() {
    for _ in $(seq 100); do
        if window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1) && [[ -n "$window" ]]; then
            echo "$window"
            return
        fi
        sleep 0.05
    done
    echo "measure-desktop: the app's window did not show" >&2
    cat "$work/app.log" >&2
    exit 1
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1 >/dev/null; }
# Nanoseconds on a CPU, all the process's threads together.
cpu_ns() { cat /proc/"$app"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f", sum }'; }
# Times the process's threads were put on a CPU, all together (each wake-up is one).
wakeups() { cat /proc/"$app"/task/*/schedstat | awk '{ sum += $3 } END { printf "%.0f", sum }'; }
# The share of a core the app takes over the next $1 seconds, in percent, and its wake-ups a second.
cpu_share() {
    local before after woke_before woke_after
    before=$(cpu_ns)
    woke_before=$(wakeups)
    sleep "$1"
    after=$(cpu_ns)
    woke_after=$(wakeups)
    awk -v a="$before" -v b="$after" -v w="$woke_before" -v x="$woke_after" -v s="$1" \
        'BEGIN { printf "%.3f %% (%.1f wake-ups a second)", (b - a) / (s * 1e9) * 100, (x - w) / s }'
}
stop_app() {
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
}

# Milliseconds from exec, and from main, to the line a program writes when its first frame is on
# screen, and 1 when that frame was the picture kept from the last start (else 0).
first_frame_ms() {
    local before out line
    before=$(date +%s.%N)
    out=$("$@" 2>&1)
    line=$(grep 'first frame on screen' <<<"$out")
    awk -v a="$before" -v b="$(sed -E 's/.*unix time ([0-9.]+).*/\1/' <<<"$line")" \
        -v m="$(sed -E 's/.* ([0-9.]+) ms after start.*/\1/' <<<"$line")" -v k="$(grep -c 'kept from the last start' <<<"$out")" \
        'BEGIN { printf "%.1f %.1f %d\n", (b - a) * 1000, m, k }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

app_start() { "$binary" --data-dir "$1" --window-size 640x1000 --quit-after-frames 1 --report-timing; }
# A first start, which keeps the picture of its first frame for the starts below.
mkdir -p "$work/keeping"
app_start "$work/keeping" 2>/dev/null
echo "Start to first frame on screen ($runs runs each, taking turns; ms from exec and from main):"
echo "  the app          the app's first start   the bare window"
: >"$work/kept_ms"
: >"$work/first_ms"
: >"$work/bare_ms"
shown_kept=0
for run in $(seq "$runs"); do
    mkdir -p "$work/start$run" "$work/first$run"
    read -r kept_ms kept_main kept < <(first_frame_ms app_start "$work/start$run")
    read -r first_ms first_main _ < <(XDG_CACHE_HOME="$work/first$run/cache" first_frame_ms app_start "$work/first$run")
    read -r bare_ms bare_main _ < <(first_frame_ms "$bare" --window-size 640x1000)
    echo "$kept_ms" >>"$work/kept_ms"
    echo "$first_ms" >>"$work/first_ms"
    echo "$bare_ms" >>"$work/bare_ms"
    shown_kept=$((shown_kept + kept))
    printf '  %6s %6s      %6s %6s           %6s %6s\n' "$kept_ms" "$kept_main" "$first_ms" "$first_main" "$bare_ms" "$bare_main"
done
kept_ms=$(median <"$work/kept_ms")
first_ms=$(median <"$work/first_ms")
bare_ms=$(median <"$work/bare_ms")
echo "start to first frame: $kept_ms ms ($shown_kept of $runs starts showed the picture kept), bare SDL2 window $bare_ms ms, ratio $(ratio "$kept_ms" "$bare_ms") (target 1.3)"
echo "the app's first start, no picture kept: $first_ms ms, ratio $(ratio "$first_ms" "$bare_ms")"

seconds=${MEASURE_SECONDS:-10}
"$bare" --window-size 640x1000 --stay 2>>"$work/app.log" &
app=$!
app_window >/dev/null
sleep 2
bare_share=$(cpu_share "$seconds")
bare_memory=$(awk '/^VmHWM/ { print $2 }' /proc/"$app"/status)
stop_app

mkdir -p "$work/idle"
printf '[save1]\r\nFirsttime=0\r\nProgress=111\r\n' >"$work/idle/savedata.ini"
launch "$work/idle"
window=$(app_window)
sleep 2
echo "Share of a core over $seconds s (the process, all threads; a bare window blocking on its events: $bare_share):"
echo "  main menu:                  $(cpu_share "$seconds")"
click "$window" 320 780
sleep 2
echo "  settings screen (static):   $(cpu_share "$seconds") (targets: at most 0.05 % and 2 wake-ups a second)"
stop_app

mkdir -p "$work/record"
{
    printf '[save1]\r\nFirsttime=0\r\nProgress=321\r\nTotal=300000\r\nDay=10000\r\n[Date]\r\n'
    for ((i = 0; i < 10000; i++)); do printf '%d=%d/%d/%d\r\n' $i $((i % 28 + 1)) $((i % 12 + 1)) $((1999 + i / 365)); done
    printf '[Dailytotal]\r\n'
    for ((i = 0; i < 10000; i++)); do printf '%d=%d\r\n' $i $((10 + i % 90)); done
} >"$work/record/savedata.ini"
launch "$work/record"
window=$(app_window)
sleep 1
click "$window" 320 710
sleep 2
echo "Peak memory on the record page with 10,000 days: $(awk '/^VmHWM/ { print $2 }' /proc/"$app"/status) KiB (the bare window: $bare_memory KiB)"
stop_app
