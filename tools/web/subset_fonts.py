#!/usr/bin/python3
"""Subsets the art's fonts to the characters the app and its page can show, as WOFF2.

usage: subset_fonts.py SOURCE_ROOT OUT_DIR MANIFEST FONT.ttf...

Writes OUT_DIR/NAME.woff2 for each font, and each face's vertical metrics (ascent,
descent, line gap as fractions of the size), which the page's renderer uses to
place texts as the desktop does, into the art's manifest (MANIFEST, assets.json)
under "fontMetrics": the first frame waits for one file fewer.
"""
import json
import logging
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

# What the app draws comes from its own sources; numbers and dates are ASCII.
SCANNED = ["app", "state", "training", "records", "rewards", "services", "backends/web/page"]
EXTRA = "\u00a0\u00b1\u00b7\u00d7\u2013\u2014\u2018\u2019\u201c\u201d\u2022\u2026"


def characters(root):
    chars = {chr(c) for c in range(0x20, 0x7F)} | set(EXTRA)
    for folder in SCANNED:
        for path in (root / folder).rglob("*"):
            if path.is_file() and path.suffix in {".cpp", ".h", ".js", ".html", ".css"}:
                chars |= {c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F}
    return "".join(sorted(chars))


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    root = pathlib.Path(sys.argv[1])
    out = pathlib.Path(sys.argv[2])
    manifest_path = pathlib.Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    text = characters(root)
    metrics = {}
    for source in map(pathlib.Path, sys.argv[4:]):
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["kern", "liga", "calt"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(str(source), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        target = out / (source.stem + ".woff2")
        subset.save_font(font, str(target), options)
        face = TTFont(str(source))
        em = face["head"].unitsPerEm
        hhea = face["hhea"]
        metrics[f"fonts/{target.name}"] = {
            "ascent": hhea.ascent / em,
            "descent": -hhea.descent / em,
            "lineGap": hhea.lineGap / em,
        }
    manifest = json.loads(manifest_path.read_text())
    manifest["fontMetrics"] = metrics
    manifest_path.write_text(json.dumps(manifest, indent=1) + "\n")


if __name__ == "__main__":
    main()
