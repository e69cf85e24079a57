#!/usr/bin/env python3
"""CHANGELOG.md as a Debian changelog: one entry per release, its items as the entry's lines.

Usage: debian_changelog.py CHANGELOG.md MAINTAINER > changelog
"""
import datetime
import re
import sys
import textwrap


def releases(text):
    """(version, date, [item, ...]) for each release, newest first; Unreleased is left out."""
    found = []
    for block in re.split(r"^## ", text, flags=re.M)[1:]:
        head, _, body = block.partition("\n")
        match = re.fullmatch(r"\[(\d+\.\d+\.\d+)\] - (\d{4}-\d{2}-\d{2})", head.strip())
        if not match:
            continue
        items, section = [], ""
        for line in body.splitlines():
            if line.startswith("### "):
                section = line[4:].strip()
            elif line.startswith("- "):
                items.append(f"{section}: {line[2:].strip()}" if section else line[2:].strip())
            elif line.startswith("  ") and items:
                items[-1] += " " + line.strip()
        found.append((match[1], match[2], items))
    return found


def main():
    changelog, maintainer = sys.argv[1], sys.argv[2]
    entries = releases(open(changelog, encoding="utf-8").read())
    if not entries:
        sys.exit(f"{changelog}: no release heading such as '## [0.1.0] - 2027-01-04'")
    out = []
    for version, date, items in entries:
        when = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        out.append(f"korvane ({version}) unstable; urgency=medium\n")
        for item in items:
            out.append(textwrap.fill(item.replace("`", ""), width=78, initial_indent="  * ", subsequent_indent="    "))
        out.append(f"\n -- {maintainer}  {when.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
