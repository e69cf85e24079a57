#!/usr/bin/env python3
"""Fails when a source file includes a header that its library's links do not allow.

The layers are not restated here: the build writes each library's folder and
links to layers.json (tools/layers.cmake), and a file may include the headers
of its own folder and of every folder its library reaches through its links.
A folder that no library is built from is a fault, unless this configuration
leaves it out on purpose (the desktop without SDL2).

usage: check_layers.py SOURCE_ROOT LAYERS_JSON
"""
import json
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path: str) -> str:
    return path.rsplit("/", 1)[0] if "/" in path else ""


def reachable(target: str, targets: dict) -> set:
    seen, stack = set(), [target]
    while stack:
        name = stack.pop()
        if name in seen or name not in targets:
            continue
        seen.add(name)
        stack.extend(targets[name]["links"])
    return seen


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    layers = json.loads(pathlib.Path(sys.argv[2]).read_text(encoding="utf-8"))
    targets = layers["targets"]
    unbuilt = set(layers["unbuilt"])

    folders_of = {name: {folder_of(source) for source in entry["sources"]} for name, entry in targets.items()}
    owners = {}
    for name, folders in folders_of.items():
        for folder in folders:
            owners.setdefault(folder, set()).add(name)
    allowed = {
        folder: set().union(*(folders_of[reached] for owner in names for reached in reachable(owner, targets)))
        for folder, names in owners.items()
    }

    faults = []
    for top in layers["tops"]:
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            path = file.relative_to(root).as_posix()
            folder = folder_of(path)
            if folder in unbuilt:
                continue
            if folder not in allowed:
                faults.append(f"{path}: no library is built from {folder}; add its files to one")
                continue
            for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
                target_folder = folder_of(included)
                if "/" not in included or target_folder in unbuilt or target_folder in allowed[folder]:
                    continue
                may = ", ".join(sorted(allowed[folder]))
                faults.append(f"{path}: includes {included}, which its library does not link ({folder} may include {may})")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
