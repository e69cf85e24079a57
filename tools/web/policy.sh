#!/usr/bin/env bash
# Prints the Content-Security-Policy header for a built site: the page's own, from its index.html's
# meta tag (where the build adds the hash of the head's one inline script, which changes with it),
# plus frame-ancestors, which a meta tag cannot set. Usage: tools/web/policy.sh SITE_DIR
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: tools/web/policy.sh SITE_DIR" >&2; exit 2; }
policy=$(sed -n 's/.*<meta http-equiv="Content-Security-Policy" content="\([^"]*\)">.*/\1/p' "$1/index.html")
[[ -n $policy ]] || { echo "policy: $1/index.html has no Content-Security-Policy meta tag" >&2; exit 1; }
echo "$policy; frame-ancestors 'none'"
