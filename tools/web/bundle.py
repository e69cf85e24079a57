"""Bundles the page's modules into page.js and asks for what it still imports from the head.

Each module of the page is a request of its own, and a phone's browser keeps only a few
connections to a server open at once: thirty requests queue in rounds before the first frame can
start. esbuild (Debian's) joins page.js and everything it imports, Emscripten's glue for the app's
module included, into one file, and the modules joined are removed from the site. What stays
apart is boot.js, which the head runs early and whose promises the bundle shares (one instance).
reminder_store.js is joined and also kept, since the service worker loads it with importScripts.
"""
import pathlib
import re
import shutil
import subprocess
import sys

site = pathlib.Path(sys.argv[1])
entry = "page.js"
apart = ["boot.js"]
kept = ["reminder_store.js"]
marker = "<!-- module preloads -->"

# `import ... from './x.js'`, `export ... from './x.js'` and `import './x.js'`, minified or not.
static_import = re.compile(r"""(?:\bfrom|\bimport)\s*['"]\./([^'"]+\.js)['"]""")


def imports(name):
    return static_import.findall((site / name).read_text())


# The modules the bundle takes in, found before it replaces them.
joined, pending = [], [entry]
while pending:
    name = pending.pop(0)
    if name in joined or name in apart:
        continue
    if not (site / name).is_file():
        sys.exit(f"bundle: {name}, imported by the page, is not in {site}")
    joined.append(name)
    pending += imports(name)

esbuild = shutil.which("esbuild")
if not esbuild:
    sys.exit("bundle: esbuild not found (tools/deps.sh installs Debian's)")
# Names are kept (only blanks and syntax are made smaller): a stack trace from a phone still reads.
subprocess.run([esbuild, entry, "--bundle", "--format=esm", "--target=es2022", "--log-level=warning",
                "--minify-whitespace", "--minify-syntax", "--allow-overwrite", f"--outfile={entry}",
                *(f"--external:./{name}" for name in apart)], cwd=site, check=True)
for name in joined:
    if name != entry and name not in kept:
        (site / name).unlink()

page = site / "index.html"
html = page.read_text()
if marker not in html:
    sys.exit(f"bundle: {page} has no '{marker}' line")
# The head's own scripts are asked for by their tags.
needed = [entry]
for name in needed:
    needed += [found for found in dict.fromkeys(imports(name)) if found not in needed]
preloads = [name for name in needed if f'src="{name}"' not in html]
page.write_text(html.replace(marker, "\n".join(f'<link rel="modulepreload" href="{name}">' for name in preloads)))
print(f"web: {len(joined)} modules in {entry}; {', '.join(needed[1:])} apart")
