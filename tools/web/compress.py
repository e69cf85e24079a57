"""Writes a .br and a .gz beside every text and wasm file of the built site, for a server that
sends precompressed files (make serve). The siblings are left out of build-manifest.json, which is
written before them, so the service worker never precaches them. A sibling that would not be
smaller than its file is not written: the server then sends the file as it is."""
import gzip
import pathlib
import sys

import brotli

compressible = {".html", ".js", ".mjs", ".css", ".json", ".webmanifest", ".svg", ".ini", ".txt", ".wasm"}


def main(site: pathlib.Path) -> None:
    before = after = 0
    for path in sorted(p for p in site.rglob("*") if p.is_file() and p.suffix in compressible):
        data = path.read_bytes()
        packed = {
            ".br": brotli.compress(data, quality=11),
            # mtime 0: the same build gives the same bytes.
            ".gz": gzip.compress(data, compresslevel=9, mtime=0),
        }
        before += len(data)
        sent = len(data)
        for suffix, body in packed.items():
            sibling = path.with_name(path.name + suffix)
            if len(body) < len(data):
                sibling.write_bytes(body)
                sent = min(sent, len(body))
        after += sent
    print(f"web: text and wasm {before / 1024:.0f} KiB, {after / 1024:.0f} KiB as brotli")


if __name__ == "__main__":
    main(pathlib.Path(sys.argv[1]))
