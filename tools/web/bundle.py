"""Bundles the page's modules into page.js and asks for what it still imports from the head.

Each module of the page is a request of its own, and a phone's browser keeps only a few
connections to a server open at once: thirty requests queue in rounds before the first frame can
start. esbuild (Debian's) joins page.js and everything it imports, Emscripten's glue for the app's
module included, into one file, and the modules joined are removed from the site. What stays
apart is boot.js, which the head runs early and whose promises the bundle shares (one instance).
reminder_store.js is joined and also kept, since the service worker loads it with importScripts.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

site = pathlib.Path(sys.argv[1])
entry = "page.js"
apart = ["boot.js"]
kept = ["reminder_store.js"]
marker = "<!-- module preloads -->"

esbuild = shutil.which("esbuild")
if not esbuild:
    sys.exit("bundle: esbuild not found (tools/deps.sh installs Debian's)")
# Names are kept (only blanks and syntax are made smaller): a stack trace from a phone still reads.
# esbuild's own account of the build (--metafile) names the files it joined and what the bundle
# still imports.
with tempfile.TemporaryDirectory() as scratch:
    meta_path = pathlib.Path(scratch) / "meta.json"
    subprocess.run([esbuild, entry, "--bundle", "--format=esm", "--target=es2022", "--log-level=warning",
                    "--minify-whitespace", "--minify-syntax", "--allow-overwrite", f"--outfile={entry}",
                    f"--metafile={meta_path}", *(f"--external:./{name}" for name in apart)], cwd=site, check=True)
    meta = json.loads(meta_path.read_text())
joined = list(meta["inputs"])
for name in joined:
    if name != entry and name not in kept:
        (site / name).unlink()
needed = [entry, *dict.fromkeys(found["path"].removeprefix("./") for found in meta["outputs"][entry]["imports"] if found.get("external"))]

page = site / "index.html"
html = page.read_text()
if marker not in html:
    sys.exit(f"bundle: {page} has no '{marker}' line")
# The head's own scripts are asked for by their tags.
preloads = [name for name in needed if f'src="{name}"' not in html]
page.write_text(html.replace(marker, "\n".join(f'<link rel="modulepreload" href="{name}">' for name in preloads)))
print(f"web: {len(joined)} modules in {entry}; {', '.join(needed[1:])} apart")
