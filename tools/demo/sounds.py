"""Click and cue sounds, synthesised: short, soft and in 16-bit PCM mono at
22050 Hz, the form every player of the program reads."""

import math
import struct
import subprocess
import wave

RATE = 22050


def _envelope(i, n, attack=0.005, release=0.5):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = max(0.0, 1.0 - i / n) ** (1.0 / max(release, 0.05))
    return a * r


def tone(freqs, seconds, volume=0.35, release=0.5, harmonics=(1.0, 0.25, 0.08)):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for f in freqs:
            for k, amp in enumerate(harmonics, start=1):
                v += amp * math.sin(2 * math.pi * f * k * t)
        out.append(v / len(freqs) * volume * _envelope(i, n, release=release))
    return out


def sequence(notes, volume=0.35):
    """notes: (frequency list, seconds) played one after another."""
    out = []
    for freqs, seconds in notes:
        out += tone(freqs, seconds, volume) if freqs else [0.0] * int(RATE * seconds)
    return out


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def note(name):
    """Frequency of a note such as "C5" or "F#4"."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    midi = 12 * (octave + 1) + names[pitch]
    return 440.0 * 2 ** ((midi - 69) / 12)


SOUNDS = {
    # The menu click: a short, soft wooden tick.
    "menuwav/default0.wav": lambda: tone([note("E6")], 0.06, 0.3, release=0.2, harmonics=(1.0, 0.1)),
    # The lesson and prompt click: one step lower, so the two are told apart.
    "menuwav/default1.wav": lambda: tone([note("A5")], 0.07, 0.3, release=0.2, harmonics=(1.0, 0.1)),
    "menuwav/empty.wav": lambda: [0.0] * int(RATE * 0.05),
    "menuwav/correct.wav": lambda: sequence([([note("C5")], 0.09), ([note("E5")], 0.09), ([note("G5"), note("C6")], 0.3)]),
    "menuwav/wrong.wav": lambda: sequence([([note("E4")], 0.12), ([note("C4")], 0.3)], 0.3),
    # The pointer-over cue of the "more" button.
    "menuwav/hover.wav": lambda: tone([note("C6"), note("G6")], 0.08, 0.25, release=0.3),
    # The entry sound of the sound-test page.
    "menuwav/enter.wav": lambda: sequence([([note("E5")], 0.08), ([note("A5")], 0.16)], 0.25),
    "wav/default.wav": lambda: sequence([([note("G4"), note("D5")], 0.4)], 0.3),
    "wav/empty.wav": lambda: [0.0] * int(RATE * 0.05),
    "wav/hello.wav": lambda: sequence([([note("C5")], 0.15), ([note("G5")], 0.15), ([note("E5")], 0.15), ([note("C6")], 0.45)], 0.3),
    # The story a popup scrolls with: six seconds, as its name's "_6000" says.
    "wav/story_6000.wav": lambda: sequence([([note(n)], 0.75) for n in ("C4", "E4", "G4", "E4", "F4", "A4", "G4", "C5")], 0.2),
    # The looping tune of the media page: quiet, a bar that joins its own start.
    "wav/loop.wav": lambda: sequence([([note("C4")], 0.25), ([note("E4")], 0.25), ([note("G4")], 0.25), ([note("E4")], 0.25)], 0.12),
}


# Cues the media player plays: MP3 bytes, one under the ".qmw" name courseware uses.
COMPRESSED = {
    "menuwav/chime.mp3": lambda: sequence([([note("G5")], 0.12), ([note("D6")], 0.3)], 0.3),
    "menuwav/bell.qmw": lambda: sequence([([note("C5"), note("E5"), note("G5")], 0.5)], 0.3),
    # The media page's narration: only its ".qmw" form exists, so the page's ".wav" name plays it.
    "wav/narrate.qmw": lambda: sequence([([note("G4")], 0.2), ([note("A4")], 0.2), ([note("C5")], 0.5)], 0.3),
}


def build(out):
    made = []
    for rel, make in SOUNDS.items():
        path = out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        write_wav(path, make())
        made.append(rel)
    for rel, make in COMPRESSED.items():
        path = out / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        pcm = path.with_suffix(".tmp.wav")
        write_wav(pcm, make())
        subprocess.run(["lame", "--quiet", "-b", "32", "--noreplaygain", str(pcm), str(path)], check=True)
        pcm.unlink()
        made.append(rel)
    return made
