"""Bundles the page's modules into page.js.

Each module of the page is a request of its own, and a phone's browser keeps only a few
connections to a server open at once: thirty requests queue in rounds before the first frame can
start. esbuild (Debian's) joins page.js and everything it imports, Emscripten's glue for the app's
module included, into one file, and the modules joined are removed from the site.
reminder_store.js is joined and also kept, since the service worker loads it with importScripts;
so is contract.js, which the web tests read.
"""
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

site = pathlib.Path(sys.argv[1])
entry = "page.js"
kept = ["reminder_store.js", "contract.js"]

esbuild = shutil.which("esbuild")
if not esbuild:
    sys.exit("bundle: esbuild not found (tools/deps.sh installs Debian's)")
# Names are kept (only blanks and syntax are made smaller): a stack trace from a phone still reads.
# A classic script, strict as the modules were: the worker's install keeps a compiled copy of a
# classic script beside the file in its cache, which a start from that cache then runs without
# parsing it again; a module's is not kept. Emscripten's glue asks import.meta for its own address,
# which is the page's folder.
# esbuild's own account of the build (--metafile) names the files it joined.
with tempfile.TemporaryDirectory() as scratch:
    meta_path = pathlib.Path(scratch) / "meta.json"
    subprocess.run([esbuild, entry, "--bundle", "--format=iife", "--target=es2022", "--log-level=warning",
                    "--banner:js=\"use strict\";", "--define:import.meta.url=document.baseURI",
                    "--minify-whitespace", "--minify-syntax", "--allow-overwrite", f"--outfile={entry}",
                    f"--metafile={meta_path}"], cwd=site, check=True)
    meta = json.loads(meta_path.read_text())
joined = list(meta["inputs"])
for name in joined:
    if name != entry and name not in kept:
        (site / name).unlink()
print(f"web: {len(joined)} modules in {entry}")
