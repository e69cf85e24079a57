#!/usr/bin/env bash
# Checks a built korvane .deb as a distribution would, then runs it as installed:
# lintian (no error, no warning), every licence of the copyright file with its text, the
# desktop entry and the metainfo validated, the
# manual page rendered with groff's warnings as errors, one version everywhere, no
# per-user files shipped; then the package unpacked (dpkg -x) into a fresh root beside
# Debian's fonts-lato, with the source tree out of its reach: its program draws a screen
# with --headless --screenshot from the packaged art alone, and starts as a window under
# Xvfb; every library it opened at run time on the way must be among its dependencies.
# Usage: packaging/check.sh build/package/korvane_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "${1:?usage: packaging/check.sh KORVANE.deb}")
source_tree=$(cd "$(dirname "$0")/.." && pwd)
id=io.github.korvane.Korvane
work=$(mktemp -d /tmp/korvane-package.XXXXXX)
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package check: $*" >&2
    exit 1
}
# Runs a command with the source tree hidden under an empty folder, where the system lets a
# mount namespace be made (as root); elsewhere the program's not naming the tree must do.
out_of_tree() {
    if unshare --mount true 2>/dev/null; then
        unshare --mount bash -c 'mount -t tmpfs none "$0" && exec "$@"' "$source_tree" "$@"
    else
        "$@"
    fi
}

# Informational tags are printed too; errors and warnings fail.
lintian_status=0
lintian_said=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) || lintian_status=$?
echo "lintian:"
grep -v 'running with root privileges' <<<"$lintian_said" | sed 's/^/  /'
[[ $lintian_status -eq 0 ]] || fail "lintian reports an error or a warning"

root=$work/root
dpkg-deb -x "$deb" "$root"
python3 "$source_tree/packaging/check_notices.py" "$root/usr/share/doc/korvane/copyright" "$source_tree/LICENSE" \
    || fail "the copyright file lacks a licence's text"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate refuses $id.desktop"
appstream_status=0
appstream_said=$(appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$id.metainfo.xml" 2>&1) || appstream_status=$?
sed 's/^/  appstreamcli: /' <<<"$appstream_said"
[[ $appstream_status -eq 0 ]] || fail "appstreamcli refuses the metainfo"

# The icon where the desktop entry's Icon= sends the launcher, at every size.
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$id.desktop")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"
for size in 48 64 128 256 512; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    [[ -f $png ]] || fail "no ${size}x${size} icon $icon.png"
    python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(d[:8]!=b"\x89PNG\r\n\x1a\n" or struct.unpack(">II",d[16:24])!=(int(sys.argv[2]),)*2)' \
        "$png" "$size" || fail "$png is not a ${size}x${size} PNG"
done

# The manual page, with every warning groff has an error.
warnings=$(zcat "$root/usr/share/man/man1/korvane.1.gz" | groff -ww -man -Tutf8 -z 2>&1)
[[ -z $warnings ]] || fail "groff warns about korvane.1: $warnings"

# One version: the package's, the program's, the metainfo's newest release and the manual's.
version=$(dpkg-deb -f "$deb" Version)
[[ $(basename "$deb") == korvane_${version}_$(dpkg-deb -f "$deb" Architecture).deb ]] || fail "$(basename "$deb") is not named by its version"
[[ $("$root/usr/bin/korvane" --version) == "korvane $version" ]] || fail "--version does not say $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo's release is not $version"
zcat "$root/usr/share/man/man1/korvane.1.gz" | grep -q "^\.TH KORVANE 1 .*\"korvane $version\"" || fail "the manual is not of $version"
zcat "$root/usr/share/doc/korvane/changelog.gz" | head -1 | grep -q "^korvane ($version)" || fail "the changelog's newest entry is not $version"

binary=$root/usr/bin/korvane
file "$binary" | grep -q ', stripped' || fail "the program is not stripped"
# Reminders' units and every other per-user file are written at run time, never shipped.
if dpkg-deb -c "$deb" | grep -E '/(systemd|autostart|user)/'; then
    fail "the package ships per-user files"
fi

# The program as installed: a fresh root, the fonts it depends on beside it, a home of its own,
# and nothing of the tree it was built from.
unshare --mount true 2>/dev/null || echo "  (no mount namespace here: the source tree stays in sight of the runs)"
if strings "$binary" | grep -qF "$source_tree"; then
    fail "the program names the source tree $source_tree"
fi
mkdir -p "$root/usr/share/fonts/truetype"
cp -R /usr/share/fonts/truetype/lato "$root/usr/share/fonts/truetype/"
export HOME=$work/home XDG_DATA_HOME="" XDG_CACHE_HOME="" XDG_STATE_HOME="" XDG_CONFIG_HOME=""
mkdir -p "$HOME"
cd "$work"
printf 'frames 60\n' >"$work/script"
out_of_tree env LD_DEBUG=files LD_DEBUG_OUTPUT="$work/opened" "$binary" --headless --data-dir "$work/data" --seed 1 --start "2027-01-04 08:00:00" --script "$work/script" \
    --screenshot "$work/screen.png" >/dev/null 2>"$work/err" || fail "the headless screenshot failed: $(cat "$work/err")"
[[ ! -s $work/err ]] || fail "the headless screenshot complained: $(cat "$work/err")"
python3 - "$work/screen.png" <<'PY' || fail "the screenshot is not a drawn 640x1000 screen"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
chunks, at = b"", 8
while at < len(data):
    length, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind == b"IDAT":
        chunks += data[at + 8:at + 8 + length]
    at += 12 + length
pixels = zlib.decompress(chunks)
# A screen of art and words has many colours; placeholders or a blank canvas have a handful.
sys.exit((width, height) != (640, 1000) or len(set(pixels[i:i + 3] for i in range(0, len(pixels) - 3, 97))) < 40)
PY

if [[ -z ${DISPLAY:-} ]]; then
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$work/display")"
fi
# Reminders off in the check's home: closing the window would otherwise leave a reminders' waiter on
# the check's folder.
mkdir -p "$HOME/.config/korvane"
echo reminders=off >"$HOME/.config/korvane/settings.conf"
out_of_tree env SDL_AUDIODRIVER=dummy LD_DEBUG=files LD_DEBUG_OUTPUT="$work/opened" "$binary" --data-dir "$work/window-data" --quit-after-frames 30 --ad-delay 100 >/dev/null 2>"$work/err" \
    || fail "the window did not start: $(cat "$work/err")"
[[ ! -s $work/err ]] || fail "the window complained: $(cat "$work/err")"
# Every library the program opened at run time (the loader's record of both runs), by itself or by the
# window's module, is depended on: dpkg-shlibdeps sees only the ones they link. Those SDL opens are
# SDL's package's to name; the module itself is the package's own.
depends=$(dpkg-deb -f "$deb" Depends)
[[ -n $(find "$root/usr/lib" -name korvane-window.so -print -quit) ]] || fail "the package has no window module"
opened=$(cat "$work"/opened.* | sed -n "s#.*file=\([^ ]*\) .*dynamically loaded by \($binary\|$root/[^ ]*/korvane-window\.so\) .*#\1#p" \
    | grep -vF "$root/" | sort -u || true)
[[ -n $opened ]] || fail "the loader recorded no library opened by the program (LD_DEBUG)"
for soname in $opened; do
    owner=$( (dpkg -S "*/$soname" 2>/dev/null || true) | head -1 | cut -d: -f1)
    [[ -n $owner ]] || fail "$soname, opened at run time, belongs to no installed package"
    grep -qE "(^|, )$owner( |,|$)" <<<"$depends" || fail "$soname is opened at run time, but $owner is not in Depends: $depends"
    echo "  opened at run time: $soname, from $owner, in Depends"
done
echo "package check: $(basename "$deb") passes"
