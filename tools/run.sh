#!/usr/bin/env bash
# Starts the app. Until the desktop window exists, this is the headless driver on
# the main menu, reading commands from standard input.
set -euo pipefail
binary=$1
shift
echo "Starting korvane headless on the main menu; type commands (see README.md), 'screen' to see it, 'quit' to end." >&2
exec "$binary" --headless "$@"
