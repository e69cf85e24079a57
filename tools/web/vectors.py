#!/usr/bin/env python3
"""The first screen's pictures as drawing lists for the page's canvas.

Reads the files korvane_page_facts lists in SITE/first-screen.txt (the pictures of a new user's
first screen) and writes each one's shapes into SITE/assets.json under "vectors", which the build
then joins into page.js. The page draws them with the canvas's own paths: the first frame waits for
no picture to download, and no SVG document is made, laid out and rasterised for it.

The art is flat (assets/tools/make_art.py draws it): rect, circle, polyline, polygon and path, each filled and
stroked with plain colours. A file that uses anything else stops the build, naming what it uses,
rather than drawing otherwise than the browser would. Usage: vectors.py SITE"""
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

SVG = "{http://www.w3.org/2000/svg}"
PAINT = {"fill", "fill-opacity", "stroke", "stroke-width", "stroke-opacity", "stroke-linecap",
         "stroke-linejoin", "stroke-dasharray"}
SHAPES = {
    "rect": {"x", "y", "width", "height", "rx", "ry"},
    "circle": {"cx", "cy", "r"},
    "polyline": {"points"},
    "polygon": {"points"},
    "path": {"d"},
}
ROOT = {"xmlns", "width", "height", "viewBox"}


def fail(name, why):
    sys.exit(f"vectors.py: {name}: {why}; the first screen's pictures draw only {', '.join(SHAPES)} "
             f"with {', '.join(sorted(PAINT))}")


def number(name, text):
    try:
        return float(text)
    except (TypeError, ValueError):
        fail(name, f"{text!r} is not a number")


def numbers(name, text):
    return [number(name, part) for part in re.split(r"[\s,]+", text.strip()) if part]


def paint(name, attributes):
    """The SVG defaults made explicit: filled black, not stroked, stroke 1 wide, butt caps, miter joins."""
    fill = attributes.get("fill", "#000000")
    stroke = attributes.get("stroke", "none")
    out = {}
    if fill != "none":
        out["fill"] = fill
        out["fillOpacity"] = number(name, attributes.get("fill-opacity", "1"))
    if stroke != "none":
        out["stroke"] = stroke
        out["strokeOpacity"] = number(name, attributes.get("stroke-opacity", "1"))
        out["width"] = number(name, attributes.get("stroke-width", "1"))
        out["cap"] = attributes.get("stroke-linecap", "butt")
        out["join"] = attributes.get("stroke-linejoin", "miter")
        dash = attributes.get("stroke-dasharray", "none")
        if dash != "none":
            out["dash"] = numbers(name, dash)
    for colour in (out.get("fill"), out.get("stroke")):
        if colour is not None and not re.fullmatch(r"#[0-9A-Fa-f]{6}", colour):
            fail(name, f"colour {colour!r} is not #RRGGBB")
    return out


def shape(name, tag, a):
    if tag == "rect":
        rx = a.get("rx", a.get("ry", "0"))
        ry = a.get("ry", rx)
        return {"rect": [number(name, a.get(k, "0")) for k in ("x", "y", "width", "height")] + [number(name, rx), number(name, ry)]}
    if tag == "circle":
        return {"circle": [number(name, a.get(k, "0")) for k in ("cx", "cy", "r")]}
    if tag in ("polyline", "polygon"):
        return {"points": numbers(name, a.get("points", "")), "closed": tag == "polygon"}
    return {"path": a.get("d", "")}


def vector(name, text):
    root = ElementTree.fromstring(text)
    if root.tag != SVG + "svg" or set(root.attrib) - ROOT:
        fail(name, "the root is not a plain <svg>")
    width, height = number(name, root.get("width")), number(name, root.get("height"))
    box = numbers(name, root.get("viewBox", f"0 0 {width:g} {height:g}"))
    if len(box) != 4 or box[2] <= 0 or box[3] <= 0:
        fail(name, f"viewBox {root.get('viewBox')!r}")
    shapes = []
    for child in root:
        tag = child.tag.removeprefix(SVG)
        if tag not in SHAPES or len(child):
            fail(name, f"<{tag}>")
        unknown = set(child.attrib) - SHAPES[tag] - PAINT
        if unknown:
            fail(name, f"<{tag}> with {', '.join(sorted(unknown))}")
        shapes.append({**shape(name, tag, child.attrib), **paint(name, child.attrib)})
    return {"box": box, "shapes": shapes}


site = pathlib.Path(sys.argv[1])
listing = site / "first-screen.txt"
files = [line for line in listing.read_text().splitlines() if line]
listing.unlink()
manifest = json.loads((site / "assets.json").read_text())
manifest["vectors"] = {name: vector(name, (site / name).read_text()) for name in files}
(site / "assets.json").write_text(json.dumps(manifest, indent=1) + "\n")
