#!/usr/bin/env python3
"""Writes assets/snd_click.wav: a soft 45 ms tap, 16-bit PCM mono at 44.1 kHz.

A short rounded wooden "tick": two damped tones (a body at 520 Hz and a brighter
1.9 kHz top) and a breath of filtered noise for the contact, faded in over half
a millisecond and out to silence at the end, peaking well below full scale.
Only the standard library; the noise is seeded, so the file is the same on
every run.
"""
import math
import os
import random

import mono_wav

RATE = 44100
LENGTH_S = 0.045
PEAK = 0.42  # about -7.5 dBFS

OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "snd_click.wav")


def samples():
    rng = random.Random(5)
    n = int(RATE * LENGTH_S)
    noise_lp = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        body = 0.55 * math.sin(2 * math.pi * 520 * t) * math.exp(-t / 0.011)
        top = 0.35 * math.sin(2 * math.pi * 1900 * t + 0.6) * math.exp(-t / 0.0045)
        noise_lp += 0.35 * (rng.uniform(-1, 1) - noise_lp)  # a gentle low-pass takes the hiss off
        contact = 0.5 * noise_lp * math.exp(-t / 0.0012)
        attack = 0.5 - 0.5 * math.cos(math.pi * min(1.0, t / 0.0005))
        out.append((body + top + contact) * attack * mono_wav.fade_out(t, LENGTH_S, 0.01))
    return mono_wav.normalised(out, PEAK)


def main():
    mono_wav.write(OUT, samples(), RATE)
    print(OUT)


if __name__ == "__main__":
    main()
