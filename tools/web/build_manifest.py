"""Writes build-manifest.json into the built site: every file the site holds, the build's version,
the first 16 hex digits of a SHA-256 over each file's name and bytes, so that a change to any file
gives a new version, and its release, the project's version. The service worker precaches the
files it names, under the version; the page's About names the release.

Usage: build_manifest.py SITE RELEASE"""
import hashlib
import json
import pathlib
import sys


def main(site: pathlib.Path, release: str) -> None:
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file())
    files = [f for f in files if f != "build-manifest.json"]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes() + b"\0")
    manifest = {"version": digest.hexdigest()[:16], "release": release, "files": files}
    (site / "build-manifest.json").write_text(json.dumps(manifest, indent=1) + "\n")
    size = sum((site / f).stat().st_size for f in files)
    print(f"web: {len(files)} files, {size / 1024:.0f} KiB, release {release}, version {manifest['version']} in {site}")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]), sys.argv[2])
