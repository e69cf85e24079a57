#!/usr/bin/env bash
# Starts the app in a window. Without a display the app says so in one line,
# with the command that runs it headless instead.
set -euo pipefail
binary=$1
shift
exec "$binary" "$@"
