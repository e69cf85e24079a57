#!/usr/bin/env python3
"""Writes assets/snd_chime.wav: the coach's chime at a rest's end, 420 ms, 16-bit PCM mono at 44.1 kHz.

Two soft bell notes a fourth apart (E5 then A5, the second 110 ms after the first), each a
sine with a quieter octave partial, struck with a 3 ms rise and left to ring down, so that it
reads as "next" beside the click's short tick without startling. Only the standard library;
the file is the same on every run.
"""
import math
import os

import mono_wav

RATE = 44100
LENGTH_S = 0.42
PEAK = 0.42  # about -7.5 dBFS, as loud as the click

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "snd_chime.wav")

NOTES = ((659.26, 0.0), (880.0, 0.11))  # (Hz, start in seconds)


def bell(freq, t):
    if t < 0:
        return 0.0
    attack = 0.5 - 0.5 * math.cos(math.pi * min(1.0, t / 0.003))
    ring = math.exp(-t / 0.12)
    return attack * ring * (math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(2 * math.pi * 2 * freq * t + 0.4))


def samples():
    n = int(RATE * LENGTH_S)
    out = []
    for i in range(n):
        t = i / RATE
        out.append(sum(bell(f, t - start) for f, start in NOTES) * mono_wav.fade_out(t, LENGTH_S, 0.03))
    return mono_wav.normalised(out, PEAK)


def main():
    mono_wav.write(OUT, samples(), RATE)
    print(OUT)


if __name__ == "__main__":
    main()
