#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# `deps.sh window`: what building and running the window takes; `deps.sh
# package`: that and what making and checking the Debian package takes;
# `deps.sh` (or `deps.sh all`): those and what the tests, the benchmarks, the fuzz
# targets and the web app add, then the web tests' npm packages (tests/web,
# pinned by its package-lock.json) when they are missing or stale. As root it
# installs them; otherwise it prints the apt-get line to run and fails.
set -euo pipefail

window_packages=(
    cmake g++ make pkg-config python3
    libsimpleini-dev libfast-float-dev libfmt-dev
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
    libglib2.0-dev
)
# The .deb's tools and checks: dpkg-shlibdeps, lintian, the metainfo's and the desktop
# entry's validators, groff for the manual page, rsvg-convert for the PNG icons, the Lato
# the package depends on, file to tell a stripped program, and Xvfb to start the unpacked
# program in.
package_packages=(
    dpkg-dev lintian appstream desktop-file-utils groff-base librsvg2-bin fonts-lato file xvfb
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xdotool
    dbus-daemon systemd
    emscripten esbuild python3-fonttools python3-brotli librsvg2-bin caddy
    chromium nodejs
)

case "${1:-all}" in
window) packages=("${window_packages[@]}") ;;
package) packages=("${window_packages[@]}" "${package_packages[@]}") ;;
all) packages=("${window_packages[@]}" "${package_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: tools/deps.sh [window|package|all]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# Some Node.js builds bring npm along; Debian's own nodejs needs its npm package.
[[ "${1:-all}" == all ]] && ! command -v npm >/dev/null && missing+=(npm)

if [[ ${#missing[@]} -gt 0 ]]; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
[[ "${1:-all}" == all ]] || exit 0

# npm ci leaves node_modules/.package-lock.json behind: older than the lock file means stale.
web_tests=$(cd "$(dirname "$0")/../tests/web" && pwd)
installed=$web_tests/node_modules/.package-lock.json
if [[ ! -f $installed || $web_tests/package-lock.json -nt $installed || $web_tests/package.json -nt $installed ]]; then
    echo "Installing the web tests' npm packages" >&2
    npm ci --prefix "$web_tests" --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null
fi
