#!/usr/bin/env bash
# Renders every screen of the app into docs/screenshots/: each driver script in
# tools/screenshots/ runs headless (NAME.ini, if there, as the save file it
# starts with) and its last frame is drawn as the window draws it.
set -euo pipefail
binary=$(realpath "$1")
here=$(dirname "$0")/screenshots
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for script in "$here"/*.txt; do
    name=$(basename "$script" .txt)
    mkdir -p "$work/$name"
    [[ -f "$here/$name.ini" ]] && cp "$here/$name.ini" "$work/$name/savedata.ini"
    "$binary" --headless --data-dir "$work/$name" --start "2026-03-07 09:30:00" --seed 7 --script "$script" \
        --screenshot "$out/$name.png" >"$work/$name.log"
    if grep -q '^error:' "$work/$name.log"; then
        echo "$script:" >&2
        grep '^error:' "$work/$name.log" >&2
        exit 1
    fi
    echo "$out/$name.png"
done
