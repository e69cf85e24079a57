#!/usr/bin/env python3
"""Checks the notices (NOTICES, the package's copyright file) as a reader needs them: every
licence that a Files paragraph names has its text, in that paragraph or in a License paragraph
of its own, and the project's own licence is LICENSE word for word.

Usage: check_notices.py NOTICES LICENSE
"""
import re
import sys


def paragraphs(text):
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith((" ", "\t")) and name:
                fields[name].append(line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = [value.strip()]
        yield fields


def words(lines):
    return " ".join(" ".join("" if line == "." else line for line in lines).split())


def main():
    notices, licence = open(sys.argv[1], encoding="utf-8").read(), open(sys.argv[2], encoding="utf-8").read()
    named, texts, faults = set(), {}, []
    for fields in paragraphs(notices):
        if "License" not in fields:
            continue
        short, *text = fields["License"]
        if "Files" in fields:
            names = {n.strip() for n in re.split(r"\bor\b|\band\b|,", short) if n.strip()}
            named |= names if not text else set()
            if text:
                texts[short] = text
        else:
            texts[short] = text
    for name in sorted(named):
        if not texts.get(name):
            faults.append(f"{name} is named by a Files paragraph, but its text is nowhere")
    mit = licence.split("\n\n", 2)[2]
    if words(texts.get("Expat", [])) != words(mit.splitlines()):
        faults.append("the Expat paragraph is not LICENSE's text")
    for fault in faults:
        print(f"{sys.argv[1]}: {fault}", file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
