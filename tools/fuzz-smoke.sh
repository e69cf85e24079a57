#!/usr/bin/env bash
# For CI: each fuzz target for a short, bounded time on the committed seed corpus.
set -euo pipefail
exec "$(dirname "$0")/fuzz.sh" "${FUZZ_SECONDS:-20}" --smoke
