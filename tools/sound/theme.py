"""The menu theme: a calm, quiet, one-minute loop on the C major pentatonic
scale. Soft pads hold one chord per four bars under plucked notes. Every
voice is mixed modulo the loop length, so tails that run past the end sound
at the start and the file loops without a seam.
"""
import random

import _synth as s

BPM = 80
BEAT = 60.0 / BPM
BARS_PER_CHORD = 4
# Chords drawn only from the scale's notes (MIDI numbers): a pad, a bass root.
CHORDS = [
    ((60, 64, 67, 74), 48),  # C add9
    ((57, 60, 64, 67), 45),  # A minor 7
    ((62, 67, 69, 72), 50),  # D with G and A (suspended)
    ((55, 62, 64, 67), 43),  # G with D and E
    ((57, 62, 64, 69), 45),  # A with D and E (suspended)
]
SCALE = [72, 74, 76, 79, 81, 84, 86, 88]
LENGTH = len(CHORDS) * BARS_PER_CHORD * 4 * BEAT  # 60 seconds

PAD = ((1, 1.0), (2, 0.22), (3, 0.07))
PLUCK = ((1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05))


def main():
    rnd = random.Random(4242)
    buf = s.buffer(LENGTH)
    chord_len = BARS_PER_CHORD * 4 * BEAT
    for k, (pad, root) in enumerate(CHORDS):
        start = k * chord_len
        # Pads overlap the next chord by a slow crossfade.
        for midi in pad:
            f = s.note_freq(midi)
            for detune in (0.9985, 1.0015):
                s.add_tone(buf, start, chord_len + 2.5, f * detune, 0.05, PAD, attack=2.5, release=2.5, wrap=True)
        s.add_tone(buf, start, chord_len, s.note_freq(root), 0.08, PAD, attack=0.05, decay=0.25, release=1.5, wrap=True)
        s.add_tone(buf, start + chord_len / 2, chord_len / 2, s.note_freq(root), 0.06, PAD, attack=0.05, decay=0.35, release=1.0, wrap=True)
        # A melody that wanders by steps over the scale, leaning on chord tones.
        pos = rnd.randrange(2, 5)
        t = start
        while t < start + chord_len - BEAT / 2:
            step = rnd.choice((0.5, 0.5, 1, 1, 1, 1.5, 2))
            if rnd.random() < 0.78:
                pos = max(0, min(len(SCALE) - 1, pos + rnd.choice((-2, -1, -1, 1, 1, 2))))
                midi = SCALE[pos]
                if rnd.random() < 0.35:
                    tones = [m + 12 * o for m in pad for o in (1, 2) if 72 <= m + 12 * o <= 88]
                    midi = min(tones, key=lambda m: abs(m - midi))
                    pos = min(range(len(SCALE)), key=lambda i: abs(SCALE[i] - midi))
                amp = rnd.uniform(0.09, 0.13)
                s.add_tone(buf, t, 2.2, s.note_freq(midi), amp, PLUCK, attack=0.004, decay=2.6, release=0.3, wrap=True)
                if rnd.random() < 0.3:  # a quiet echo an octave down
                    s.add_tone(buf, t + BEAT * 0.75, 1.6, s.note_freq(midi - 12), amp * 0.4, PLUCK, attack=0.004, decay=3.0, release=0.3, wrap=True)
            t += step * BEAT
    s.normalize(buf, 0.32)
    s.write("theme.ogg", buf, quality=2)


if __name__ == "__main__":
    main()
