"""Writes a sound as the app's sounds are kept: mono, 16-bit PCM WAV."""
import math
import struct
import wave


def fade_out(t, length, fade):
    """The gain at `t` seconds of a sound `length` long that fades to silence over its last `fade`."""
    tail_start = length - fade
    return 1.0 if t < tail_start else 0.5 + 0.5 * math.cos(math.pi * (t - tail_start) / fade)


def normalised(values, peak):
    """The values scaled so that the loudest is `peak`."""
    top = max(abs(v) for v in values)
    return [v / top * peak for v in values]


def write(path, samples, rate):
    """`samples` are floats from -1 to 1."""
    data = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)
