"""The ten background tunes: small General MIDI files (format 0) written by
our own writer from short melodies of our own."""

import random
import struct

NAMES = ["invent3", "invent8", "yankeedo", "workonrr", "minwltz", "moonlite", "skaters", "oltimrlg", "homerang", "willtell"]

# Scales and instruments per tune: (root note, scale steps, program, tempo bpm, metre)
STYLES = [
    (60, [0, 2, 4, 5, 7, 9, 11], 0, 100, 4),    # piano, C major
    (62, [0, 2, 3, 5, 7, 8, 10], 46, 90, 4),    # harp, D minor
    (67, [0, 2, 4, 7, 9], 73, 120, 4),          # flute, G pentatonic
    (57, [0, 2, 4, 5, 7, 9, 11], 11, 110, 4),   # vibraphone, A major
    (65, [0, 2, 4, 5, 7, 9, 11], 0, 96, 3),     # piano waltz, F major
    (60, [0, 2, 3, 5, 7, 8, 10], 48, 70, 4),    # strings, C minor
    (64, [0, 2, 4, 5, 7, 9, 11], 9, 132, 3),    # glockenspiel waltz, E major
    (55, [0, 2, 4, 7, 9], 24, 104, 4),          # nylon guitar, G pentatonic
    (62, [0, 2, 4, 5, 7, 9, 11], 21, 92, 4),    # accordion, D major
    (69, [0, 2, 4, 5, 7, 9, 11], 56, 140, 4),   # trumpet, A major
]


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def melody(seed, style):
    """A gentle tune in the form A A' : four bars of steps and small leaps on
    the scale, the same four bars again with a new last bar that comes home
    to the root; a bass note on the first beat of every bar."""
    root, scale, program, bpm, metre = style
    rng = random.Random(seed)
    beat = 480
    bar_ticks = beat * metre

    def bar(degree, final=False):
        out = []
        t = 0
        while t < bar_ticks:
            room = bar_ticks - t
            length = min(room, rng.choice([beat, beat, beat // 2, beat // 2, beat * 2]))
            if final and t + length >= bar_ticks:
                degree = 0
            else:
                degree = max(-2, min(len(scale) + 2, degree + rng.choice([-2, -1, -1, 1, 1, 2, 0])))
            out.append((t, length, degree))
            t += length
        return out, degree

    phrase, degree = [], 0
    for _ in range(4):
        b, degree = bar(degree)
        phrase.append(b)
    ending, _ = bar(phrase[2][-1][2], final=True)
    bars = phrase + phrase[:3] + [ending]
    basses = [rng.choice([0, 3, 4]) for _ in range(4)]
    basses = basses + basses[:3] + [0]

    notes = []          # (start tick, length, key, channel, velocity)
    for i, (b, bass) in enumerate(zip(bars, basses)):
        start = i * bar_ticks
        notes.append((start, bar_ticks - 20, root - 24 + scale[bass], 1, 60))
        for t, length, degree in b:
            octave, step = divmod(degree, len(scale))
            notes.append((start + t, int(length * 0.9), root + 12 * octave + scale[step], 0, 80 if t == 0 else 68))
    return notes, program, bpm


def midi_bytes(seed, style):
    notes, program, bpm = melody(seed, style)
    events = []
    for start, length, key, ch, vel in notes:
        events.append((start, 1, bytes([0x90 | ch, key, vel])))
        events.append((start + length, 0, bytes([0x80 | ch, key, 0])))
    events.sort(key=lambda e: (e[0], e[1]))
    track = bytearray()
    tempo = 60_000_000 // bpm
    track += b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big")
    track += b"\x00\xc0" + bytes([program]) + b"\x00\xc1" + bytes([32])  # melody and acoustic bass
    track += b"\x00\xb0\x07\x64\x00\xb1\x07\x50"
    last = 0
    for when, _, data in events:
        track += _vlq(when - last) + data
        last = when
    track += b"\x00\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    return header + b"MTrk" + struct.pack(">I", len(track)) + bytes(track)


def build(out):
    folder = out / "qmmid"
    folder.mkdir(parents=True, exist_ok=True)
    made = []
    for i, name in enumerate(NAMES):
        (folder / (name + ".mid")).write_bytes(midi_bytes(1000 + i, STYLES[i]))
        made.append("qmmid/%s.mid" % name)
    return made
