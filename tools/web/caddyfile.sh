#!/usr/bin/env bash
# Prints the Caddyfile that serves the built web app as in production: precompressed files,
# revalidated caching, a strict Content-Security-Policy, on 127.0.0.1:PORT only.
# Usage: tools/web/caddyfile.sh PORT SITE_DIR [ACCESS_LOG]; make serve, the web tests and
# make bench-web all run Caddy on what it prints.
set -euo pipefail
[[ $# -ge 2 ]] || { echo "usage: tools/web/caddyfile.sh PORT SITE_DIR [ACCESS_LOG]" >&2; exit 2; }
port=$1
site=$(cd "$2" && pwd)
access_log=${3:-}

# The policy is the page's own (tools/web/policy.sh reads it from index.html), so that it is stated
# once: no 'unsafe-inline' or 'unsafe-eval' (the module runs under 'wasm-unsafe-eval' alone, built
# with no dynamic execution, and the head's one inline script, boot.js, runs by its hash); styles
# come only from style.css, and the page's images, fonts, click, manifest and worker are its own
# files. form-action does not fall back to default-src.
csp=$("$(dirname "$0")/policy.sh" "$site")

cat <<CADDY
{
	# No admin endpoint (parallel runs would clash on its port), no certificates.
	admin off
	auto_https off
	log {
		level WARN
	}
}

http://:$port {
	bind 127.0.0.1
	root * "$site"
	# The .br and .gz siblings make build.sh writes, chosen by Accept-Encoding; no directory listing.
	file_server {
		precompressed br gzip
	}
	# Every file is revalidated (ETag and Last-Modified come with it), so a reload costs only 304s.
	# A long immutable max-age suits only names that carry their content's hash, and none do: on an
	# unversioned name it would let the browser's cache hand the worker's fallback fetch a file of
	# another build.
	header {
		Cache-Control "no-cache"
		Content-Security-Policy "$csp"
		X-Content-Type-Options "nosniff"
		Referrer-Policy "no-referrer"
	}
	@wasm path *.wasm
	header @wasm Content-Type "application/wasm"
	@manifest path *.webmanifest
	header @manifest Content-Type "application/manifest+json"
	@script path *.js *.mjs
	header @script Content-Type "text/javascript; charset=utf-8"
CADDY
if [[ -n $access_log ]]; then
    cat <<CADDY
	log {
		output file "$access_log"
		format json
	}
CADDY
fi
echo "}"
