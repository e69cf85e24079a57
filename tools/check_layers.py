#!/usr/bin/env python3
"""Fails when a source file includes a header against the grain of the layers.

Each folder is a library; its links run one way, and so must its includes:
the platform interfaces and the runtime at the bottom, then the shared state,
then the features, then the app's wiring, then the platforms on top.
"""
import pathlib
import re
import sys

APP = ["platform", "app/runtime", "state", "services", "rewards", "training", "records", "app"]

# A folder and the folders its files may include, itself included.
LAYERS = {
    "platform": ["platform"],
    "app/runtime": ["platform", "app/runtime"],
    "state": ["platform", "app/runtime", "state"],
    "services": ["platform", "app/runtime", "state", "services"],
    "rewards": ["platform", "app/runtime", "state", "rewards"],
    "training": ["platform", "app/runtime", "state", "services", "rewards", "training"],
    "records": ["platform", "app/runtime", "state", "services", "training", "records"],
    "app": APP,
    "platform/posix": ["platform", "app/runtime", "platform/posix"],
    # What the desktop and the web page share: the notifications they keep themselves.
    "platform/shared": ["platform", "app/runtime", "state", "platform/shared"],
    "platform/headless": APP + ["platform/posix", "platform/shared", "platform/headless"],
    "platform/desktop": APP + ["platform/posix", "platform/shared", "platform/desktop"],
    "platform/web": APP + ["platform/shared", "platform/web"],
}
# The executable's composition root may use every platform.
UNCHECKED = {"platform/main.cpp", "platform/headless_screenshot.cpp", "platform/headless_screenshot.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def folder_of(path: str) -> str:
    return path.rsplit("/", 1)[0] if "/" in path else ""


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for top in ["app", "state", "training", "records", "rewards", "services", "platform"]:
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in (".h", ".cpp"):
                continue
            path = file.relative_to(root).as_posix()
            if path in UNCHECKED:
                continue
            folder = folder_of(path)
            allowed = LAYERS.get(folder)
            if allowed is None:
                faults.append(f"{path}: folder {folder} has no layer; add it to tools/check_layers.py")
                continue
            for included in INCLUDE.findall(file.read_text(encoding="utf-8")):
                if "/" not in included:
                    continue  # a header beside the file
                if folder_of(included) not in allowed:
                    faults.append(f"{path}: includes {included}, against the layers ({folder} may include {', '.join(allowed)})")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
