"""Small synthesis helpers shared by the sound generators (standard library only)."""
import array
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 22050
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SOUNDS = os.path.join(ROOT, "assets", "sounds")


def buffer(seconds):
    return array.array("d", bytes(8 * int(seconds * RATE)))


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def add_tone(buf, start, length, freq, amp, partials=((1, 1.0),), attack=0.005, decay=None, release=0.02, wrap=False):
    """Adds a tone of a few partials. decay is a per-second exponential rate;
    without it the tone holds until its release. wrap mixes samples past the
    end of the buffer into its start (for loops)."""
    n = len(buf)
    i0 = int(start * RATE)
    count = int(length * RATE)
    a_n = max(1, int(attack * RATE))
    r_n = max(1, int(release * RATE))
    steps = [2 * math.pi * freq * p / RATE for p, _ in partials]
    weights = [w for _, w in partials]
    k_decay = math.exp(-decay / RATE) if decay else 1.0
    env_d = 1.0
    sin = math.sin
    for j in range(count):
        idx = i0 + j
        if idx >= n:
            if not wrap:
                break
            idx %= n
        env = amp * env_d
        if j < a_n:
            env *= j / a_n
        if j > count - r_n:
            env *= (count - j) / r_n
        s = 0.0
        for st, w in zip(steps, weights):
            s += w * sin(st * j)
        buf[idx] += env * s
        env_d *= k_decay


def normalize(buf, peak):
    top = max(1e-9, max(abs(v) for v in buf))
    k = peak / top
    for i in range(len(buf)):
        buf[i] *= k


def fade(buf, fade_in=0.002, fade_out=0.01):
    n = len(buf)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    for i in range(min(a, n)):
        buf[i] *= i / a
    for i in range(min(b, n)):
        buf[n - 1 - i] *= i / b


def write(name, buf, quality=3):
    """Writes `name` (an .ogg file) as Ogg Vorbis, mono at RATE: the PCM goes through a temporary WAV to Debian's
    oggenc (vorbis-tools). A fixed stream serial keeps the output byte-identical from run to run."""
    os.makedirs(SOUNDS, exist_ok=True)
    path = os.path.join(SOUNDS, name)
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in buf)
    with tempfile.TemporaryDirectory() as tmp:
        pcm = os.path.join(tmp, "pcm.wav")
        with wave.open(pcm, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(data)
        subprocess.run(["oggenc", "--quiet", "--serial", "1", "-q", str(quality),
                        "-o", path, pcm], check=True)
    return path
