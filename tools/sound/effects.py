"""Short effect sounds: click, tile select, pair remove, pyramid turn, game start."""
import math
import random

import _synth as s


def click():
    buf = s.buffer(0.07)
    rnd = random.Random(11)
    s.add_tone(buf, 0, 0.06, 1750, 0.5, ((1, 1.0), (2.1, 0.3)), attack=0.001, decay=70)
    for i in range(int(0.012 * s.RATE)):
        buf[i] += rnd.uniform(-1, 1) * 0.25 * (1 - i / (0.012 * s.RATE))
    s.fade(buf)
    s.normalize(buf, 0.6)
    return buf


def select():
    """A wooden clack: a noise tap over a few quickly damped body modes."""
    buf = s.buffer(0.18)
    rnd = random.Random(12)
    for freq, amp, decay in ((820, 0.6, 38), (1370, 0.4, 55), (2260, 0.25, 80), (430, 0.35, 30)):
        s.add_tone(buf, 0, 0.17, freq, amp, attack=0.0008, decay=decay)
    prev = 0.0
    for i in range(int(0.006 * s.RATE)):
        prev = 0.6 * prev + 0.4 * rnd.uniform(-1, 1)  # a darker tap than white noise
        buf[i] += prev * 0.8 * (1 - i / (0.006 * s.RATE))
    s.fade(buf)
    s.normalize(buf, 0.7)
    return buf


def bell(buf, start, midi, amp):
    f = s.note_freq(midi)
    s.add_tone(buf, start, 1.3, f, amp, ((1, 1.0), (2.0, 0.35), (2.76, 0.18), (5.4, 0.06)), attack=0.002, decay=3.2, release=0.2)


def remove():
    buf = s.buffer(1.4)
    bell(buf, 0.0, 88, 0.5)   # E6
    bell(buf, 0.09, 95, 0.4)  # B6
    s.fade(buf)
    s.normalize(buf, 0.6)
    return buf


def rotate():
    """A whoosh: noise through a band-pass whose centre sweeps up and back."""
    length = 0.65
    buf = s.buffer(length)
    rnd = random.Random(13)
    n = len(buf)
    x1 = x2 = y1 = y2 = 0.0
    for i in range(n):
        t = i / n
        centre = 300 + 1500 * math.sin(math.pi * t) ** 2
        q = 1.4
        w0 = 2 * math.pi * centre / s.RATE
        alpha = math.sin(w0) / (2 * q)
        b0, a0 = alpha, 1 + alpha
        a1, a2 = -2 * math.cos(w0), 1 - alpha
        x = rnd.uniform(-1, 1)
        y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, x
        y2, y1 = y1, y
        buf[i] = y * math.sin(math.pi * t) ** 1.5
    s.fade(buf, 0.01, 0.05)
    s.normalize(buf, 0.55)
    return buf


def start():
    """An upward pentatonic run resolving on a soft chord, about one second."""
    buf = s.buffer(1.1)
    pluck = ((1, 1.0), (2, 0.4), (3, 0.15))
    for k, midi in enumerate((72, 74, 76, 79, 81)):
        s.add_tone(buf, k * 0.09, 0.5, s.note_freq(midi), 0.35, pluck, attack=0.003, decay=7, release=0.05)
    for midi in (72, 76, 79, 84):
        s.add_tone(buf, 0.45, 0.64, s.note_freq(midi), 0.22, pluck, attack=0.004, decay=4, release=0.2)
    s.fade(buf)
    s.normalize(buf, 0.6)
    return buf


def main():
    for name, fn in (("click", click), ("select", select), ("remove", remove), ("rotate", rotate), ("start", start)):
        s.write(name + ".ogg", fn())


if __name__ == "__main__":
    main()
