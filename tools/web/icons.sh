#!/usr/bin/env bash
# The web app's icons, made from the app's icon art: icon.svg as it is, icon-192.png and
# icon-512.png, and icon-maskable.png (512 px, the art on a full square, inside the middle 80%
# that every launcher's mask keeps). Usage: tools/web/icons.sh OUT_DIR
set -euo pipefail
out=${1:?usage: tools/web/icons.sh OUT_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
art=$root/assets/images/app_icon.svg
command -v rsvg-convert >/dev/null || { echo "icons.sh: rsvg-convert is missing (Debian: librsvg2-bin)" >&2; exit 1; }
mkdir -p "$out"

cp "$art" "$out/icon.svg"
rsvg-convert -w 192 -h 192 "$art" -o "$out/icon-192.png"
rsvg-convert -w 512 -h 512 "$art" -o "$out/icon-512.png"

# The art's first shape is its rounded background; the maskable icon fills the square with that
# colour instead and draws the rest at 80%, centred.
background=$(grep -o '<rect [^>]*rx="[^"]*"[^>]*/>' "$art" | head -1)
colour=$(sed -n 's/.*fill="\(#[0-9A-Fa-f]*\)".*/\1/p' <<<"$background")
[[ -n $colour ]] || { echo "icons.sh: no background colour in $art" >&2; exit 1; }
maskable=$(mktemp --suffix=.svg)
trap 'rm -f "$maskable"' EXIT
{
    echo '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
    echo "<rect width=\"256\" height=\"256\" fill=\"$colour\"/>"
    echo '<g transform="translate(25.6 25.6) scale(0.8)">'
    grep -v -F -x -e "$background" "$art" | grep -v -e '^<svg' -e '^</svg>'
    echo '</g>'
    echo '</svg>'
} >"$maskable"
rsvg-convert -w 512 -h 512 "$maskable" -o "$out/icon-maskable.png"
