"""Writes what the page's "About Korvane" shows into the built site: notices.txt, the notices of every
component the page ships or compiles in (the top-level NOTICES, as the Debian package's copyright
file has them, with the one licence that file only points to at Debian's copy in full), and
about.json, the version (CMake's project version, the one source), the licence as far as the tree
has one, and the notice files About reads, each by its name in the site. Every notice text is
shipped once, in its file: about.json names the files rather than holding their texts.

Usage: about.py ROOT SITE VERSION"""
import json
import pathlib
import sys

APACHE = pathlib.Path("/usr/share/common-licenses/Apache-2.0")
# The site's notice files, in the order About shows them: the fonts' licence is the one shipped
# beside them (the fonts' folder, as the licence asks).
NOTICES = [("Third-party notices", "notices.txt"), ("Lato (the fonts), SIL Open Font License 1.1", "fonts/OFL.txt")]


def first(root: pathlib.Path, patterns: list[str]) -> str | None:
    for pattern in patterns:
        for path in sorted(root.glob(pattern)):
            if path.is_file():
                return path.read_text(encoding="utf-8")
    return None


def main(root: pathlib.Path, site: pathlib.Path, version: str) -> None:
    if not version:
        sys.exit("about.py: no version given")
    notices = (root / "NOTICES").read_text(encoding="utf-8")
    apache = APACHE.read_text(encoding="utf-8")
    (site / "notices.txt").write_text(
        notices + "\nThe Apache License, Version 2.0, named above for LLVM's libc++, libc++abi and compiler-rt:\n\n" + apache,
        encoding="utf-8")
    for _, file in NOTICES:
        if not (site / file).is_file():
            sys.exit(f"about.py: the site holds no {file}")
    about = {
        "version": version,
        "licence": first(root, ["LICENSE", "LICENSE.*", "COPYING"]),
        "notices": [{"name": name, "file": file} for name, file in NOTICES],
    }
    (site / "about.json").write_text(json.dumps(about, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3])
