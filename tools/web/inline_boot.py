"""Puts boot.js inline in the built index.html, where its tag stands, and lets the page's policy
run it by its hash.

As a file of its own it ran only once it had been fetched, after the head was read: on a reload
from the service worker's cache that left the tab's lock and the module's compile waiting some tens
of milliseconds. Inline, it runs as the parser reaches it. The policy still
forbids every other inline script: it names this one text's SHA-256, and the server's header
(tools/web/policy.sh) is read from the same meta tag.
"""
import base64
import hashlib
import pathlib
import re
import sys

site = pathlib.Path(sys.argv[1])
page = site / "index.html"
script = site / "boot.js"
tag = '<script src="boot.js"></script>'

text = script.read_text()
if "</script" in text.lower():
    sys.exit("inline_boot: boot.js must not contain '</script'")
html = page.read_text()
if html.count(tag) != 1:
    sys.exit(f"inline_boot: {page} must have the one tag {tag}")
digest = base64.b64encode(hashlib.sha256(text.encode()).digest()).decode()
policy = re.compile(r'(<meta http-equiv="Content-Security-Policy" content="[^"]*script-src [^;"]*)')
html, found = policy.subn(lambda m: f"{m.group(1)} 'sha256-{digest}'", html)
if found != 1:
    sys.exit(f"inline_boot: {page} has no script-src in its policy meta tag")
page.write_text(html.replace(tag, f"<script>{text}</script>"))
script.unlink()
