"""Writes a sound as the app's sounds are kept: mono, 16-bit PCM WAV."""
import struct
import wave


def write(path, samples, rate):
    """`samples` are floats from -1 to 1."""
    data = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data)
