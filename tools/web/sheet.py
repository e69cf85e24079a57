#!/usr/bin/env python3
"""Joins the first screen's SVG pictures (SITE/first-screen.txt, from korvane_page_facts) into one
SVG, SITE/images/first.svg, stacked top to bottom, and names each one's box in the sheet in
SITE/assets.json under "sheet". Usage: sheet.py SITE"""
import json
import pathlib
import re
import sys

site = pathlib.Path(sys.argv[1])
listing = site / "first-screen.txt"
files = [line for line in listing.read_text().splitlines() if line]
listing.unlink()

gap = 2  # the pictures' edges never touch
parts, boxes, y, width = [], {}, 0, 0
for name in files:
    text = (site / name).read_text()
    text = re.sub(r"<\?xml[^>]*\?>", "", text).strip()
    root = re.match(r"<svg\b([^>]*)>", text)
    if not root:
        sys.exit(f"sheet.py: {name} has no <svg> root")
    size = {key: float(re.search(rf'\b{key}="([\d.]+)', root.group(1)).group(1)) for key in ("width", "height")}
    parts.append(f'<svg x="0" y="{y:g}"' + text[len("<svg"):])
    boxes[name] = [0, y, size["width"], size["height"]]
    y += size["height"] + gap
    width = max(width, size["width"])

sheet = f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:g}" height="{y:g}" viewBox="0 0 {width:g} {y:g}">\n'
(site / "images" / "first.svg").write_text(sheet + "\n".join(parts) + "\n</svg>\n")
manifest = json.loads((site / "assets.json").read_text())
manifest["sheet"] = {"file": "images/first.svg", "pictures": boxes}
(site / "assets.json").write_text(json.dumps(manifest, indent=1) + "\n")
