#!/usr/bin/env bash
# Builds the web app into build/web/site/: one folder of static files (the page,
# the app's WebAssembly module, the art and its manifest, the page's constants,
# the click, the fonts as subset WOFF2)
# the notices of every component it ships (notices.txt), and build-manifest.json,
# which names every file, the build's version (its content's hash, the offline
# cache's key) and its release (the project's version, as constants.js has it).
# Nothing is downloaded.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
site=build/web/site
jobs=${JOBS:-$(nproc)}

# Debian's Emscripten finds acorn for its optimiser here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
# The page's constants and art manifest come from the C++ that declares them,
# through a tool built for this machine.
cmake --preset web-facts >/dev/null
cmake --build --preset web-facts -j "$jobs"

rm -rf "$site"
mkdir -p "$site/images" "$site/fonts"
cp -R backends/web/page/. "$site/"
cp build/web/backends/web/korvane.js build/web/backends/web/korvane.wasm "$site/"
cp assets/images/*.svg "$site/images/"
cp assets/snd_click.wav "$site/"
build/web-facts/backends/web/korvane_page_facts assets "$site"
# The release as the C++ declares it, for build-manifest.json (constants.js is bundled below).
release=$(sed -n 's/^export const release = "\([^"]*\)";$/\1/p' "$site/constants.js")
[[ -n $release ]] || { echo "build.sh: constants.js names no release" >&2; exit 1; }
# The first screen's pictures as drawing lists in the manifest: the first frame downloads none.
/usr/bin/python3 tools/web/vectors.py "$site"
cp assets/fonts/OFL.txt "$site/fonts/"
# The notices as the Debian package's copyright file has them, with the one licence that file
# only points to (at Debian's copy) in full: for the page's About.
{
    cat NOTICES
    printf '\nThe Apache License, Version 2.0, named above for LLVM'"'"'s libc++, libc++abi and compiler-rt:\n\n'
    cat /usr/share/common-licenses/Apache-2.0
} >"$site/notices.txt"
/usr/bin/python3 tools/web/subset_fonts.py "$root" "$site/fonts" "$site/assets.json" assets/fonts/*.ttf
# The manifest's screenshots, as the app draws its screens (make screenshots renders them).
mkdir -p "$site/screenshots"
cp docs/screenshots/01_main_menu.png docs/screenshots/06_rest_screen.png "$site/screenshots/"
# What "About Korvane" shows: the version (CMake's project version, the one source), the licence and
# the notices of what the page ships, each as far as the tree has them.
/usr/bin/python3 - "$root" "$site" "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)" <<'PY'
import json, pathlib, sys
root, site, version = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
def first(names):
    for name in names:
        for path in sorted(root.glob(name)):
            if path.is_file():
                return path.read_text(encoding="utf-8")
    return None
notices = []
if text := first(["THIRD_PARTY_NOTICES*", "THIRD-PARTY-NOTICES*", "NOTICES*", "NOTICE*", "docs/notices*"]):
    notices.append({"name": "Third-party notices", "text": text})
notices.append({"name": "Lato (the fonts), SIL Open Font License 1.1", "text": (root / "assets/fonts/OFL.txt").read_text(encoding="utf-8")})
about = {"version": version, "licence": first(["LICENSE", "LICENSE.*", "COPYING"]), "notices": notices}
(site / "about.json").write_text(json.dumps(about, indent=1) + "\n")
PY
# The page's modules in one file, the art's manifest (complete now) among them.
/usr/bin/python3 tools/web/bundle.py "$site"
# The head's first script, inline, run by its hash.
/usr/bin/python3 tools/web/inline_boot.py "$site"

# Every file above, the build's version and its release, for the service worker and the About.
/usr/bin/python3 tools/web/build_manifest.py "$site" "$release"

# Last, so that the manifest above names none of them: the precompressed siblings the server sends.
/usr/bin/python3 tools/web/compress.py "$site"
