#!/usr/bin/env bash
# Serves the built web app (build/web/site) on this machine only: 127.0.0.1, port PORT (8080).
set -euo pipefail
cd "$(dirname "$0")/../.."
port=${1:-8080}
[[ -f build/web/site/index.html ]] || { echo "serve: no build in build/web/site; run make web" >&2; exit 1; }
echo "Korvane on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
