#!/usr/bin/env python3
"""Speaks the coach's voice: every clip that `korvane_voice_clips` lists, with Debian's espeak-ng in
one voice, its silence at either end trimmed to 20 ms. `wav` keeps 16-bit PCM mono at 22.05 kHz,
which the window loads with SDL_LoadWAV; `mp3` encodes each with Debian's lame (mono, 22.05 kHz,
32 kbit/s), which every phone browser decodes, and fails when the clips together reach 150 KB.
Writes voice.json beside them: each clip's name and file.

usage: make_voice.py TOOL OUT_FOLDER wav|mp3
"""
import json
import os
import struct
import subprocess
import sys
import tempfile
import wave

VOICE = "en-us"
WORDS_PER_MINUTE = "165"
KEEP_S = 0.02
QUIET = 400  # of 32767: below it a sample is silence
LIMIT_BYTES = 150 * 1000


def trim(path):
    with wave.open(path, "rb") as w:
        params = w.getparams()
        frames = w.readframes(w.getnframes())
    samples = struct.unpack("<%dh" % (len(frames) // 2), frames)
    loud = [i for i, v in enumerate(samples) if abs(v) > QUIET]
    if loud:
        keep = int(params.framerate * KEEP_S)
        samples = samples[max(0, loud[0] - keep):loud[-1] + keep]
    with wave.open(path, "wb") as w:
        w.setparams(params)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    tool, out, kind = sys.argv[1:4]
    if kind not in ("wav", "mp3"):
        sys.exit("make_voice.py: the format is wav or mp3")
    clips = []
    for line in subprocess.run([tool], check=True, capture_output=True, text=True).stdout.splitlines():
        name, words = line.split("\t", 1)
        clips.append((name, words))
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith((".wav", ".mp3")):
            os.remove(os.path.join(out, old))
    files = {}
    with tempfile.TemporaryDirectory() as work:
        for name, words in clips:
            spoken = os.path.join(work, name + ".wav")
            subprocess.run(["espeak-ng", "-v", VOICE, "-s", WORDS_PER_MINUTE, "-w", spoken, words], check=True)
            trim(spoken)
            target = os.path.join(out, name + "." + kind)
            if kind == "wav":
                os.replace(spoken, target)
            else:
                subprocess.run(["lame", "--quiet", "-m", "m", "--resample", "22.05", "-b", "32", spoken, target],
                               check=True)
            files[name] = name + "." + kind
    size = sum(os.path.getsize(os.path.join(out, f)) for f in files.values())
    if kind == "mp3" and size >= LIMIT_BYTES:
        sys.exit(f"make_voice.py: the voice's clips take {size} bytes, over {LIMIT_BYTES}")
    with open(os.path.join(out, "voice.json"), "w") as manifest:
        json.dump(files, manifest, indent=1, sort_keys=True)
        manifest.write("\n")
    print(f"voice: {len(files)} clips, {size / 1000:.0f} KB in {out}")


if __name__ == "__main__":
    main()
