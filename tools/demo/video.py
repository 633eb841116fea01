"""The default video, the demo clip, an MPEG copy of it and the please-wait
loop: frames drawn here, a tone made here, encoded by ffmpeg into forms the
FFmpeg libraries decode (MJPEG with PCM in AVI, MPEG-1 with MP2)."""

import math
import subprocess
import tempfile
from pathlib import Path

from PIL import Image, ImageDraw

import skin
import sounds
from sounds import note

FPS = 12


def ball_frames(w, h, seconds):
    frames = []
    n = int(FPS * seconds)
    for i in range(n):
        img = skin.gradient((w, h), (225, 238, 248), (246, 250, 253))
        d = ImageDraw.Draw(img)
        d.rectangle([0, h - 30, w, h], fill=(170, 214, 160))
        t = i / n
        x = 30 + (w - 60) * t
        y = h - 30 - 22 - abs(math.sin(t * math.pi * 3)) * (h * 0.55)
        d.ellipse([x - 18, h - 34, x + 18, h - 28], fill=(140, 180, 130))
        d.ellipse([x - 22, y - 22, x + 22, y + 22], fill=skin.TONES["coral"][0])
        d.arc([x - 14, y - 14, x + 14, y + 14], 200, 260, fill=(255, 255, 255), width=3)
        skin.draw_text(d, (w / 2, 24), "bounce  弹跳", 20, skin.INK, anchor="mm")
        frames.append(img)
    return frames


def logo_frames(w, h, seconds):
    frames = []
    n = int(FPS * seconds)
    for i in range(n):
        img = skin.gradient((w, h), (226, 243, 239), (247, 251, 246))
        d = ImageDraw.Draw(img)
        s = int(48 + 6 * math.sin(i / n * 2 * math.pi))
        skin.logo(d, (w // 2 - s // 2, h // 2 - s // 2 - 10), s)
        skin.draw_text(d, (w / 2, h - 18), "轻松学单词", 14, skin.INK, anchor="mm")
        frames.append(img)
    return frames


def wait_frames(w, h, seconds):
    frames = []
    n = int(FPS * seconds)
    for i in range(n):
        img = Image.new("RGB", (w, h), skin.PAPER)
        d = ImageDraw.Draw(img)
        for k in range(3):
            lit = (i // 3) % 3 == k
            c = skin.TONES["teal"][0] if lit else (205, 222, 219)
            cx = w / 2 - 30 + k * 30
            d.ellipse([cx - 9, h / 2 - 9, cx + 9, h / 2 + 9], fill=c)
        frames.append(img)
    return frames


def bounce_sound(seconds):
    out = []
    hits = 3
    for k in range(hits):
        out += sounds.tone([note("G4") * (1 + 0.12 * k)], seconds / hits, 0.35, release=0.3)
    return out


def encode(frames, audio, path, codec_args):
    w, h = frames[0].size
    with tempfile.TemporaryDirectory() as tmp:
        cmd = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "%dx%d" % (w, h),
               "-r", str(FPS), "-i", "-"]
        if audio is not None:
            wav = Path(tmp) / "a.wav"
            sounds.write_wav(wav, audio)
            cmd += ["-i", str(wav)]
        cmd += codec_args + ["-shortest" if audio is not None else "-an", str(path)]
        subprocess.run(cmd, input=b"".join(f.tobytes() for f in frames), check=True)


AVI = ["-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p", "-c:a", "pcm_s16le"]
AVI_SILENT = ["-c:v", "mjpeg", "-q:v", "4", "-pix_fmt", "yuvj420p"]
MPEG = ["-c:v", "mpeg1video", "-b:v", "400k", "-r", "25", "-c:a", "mp2", "-b:a", "64k", "-ar", "44100", "-f", "mpeg"]

CLIPS = {
    "avi/default.avi": lambda p: encode(logo_frames(160, 120, 2), sounds.tone([note("C5"), note("G5")], 2, 0.2), p, AVI),
    "avi/demo.avi": lambda p: encode(ball_frames(320, 240, 3), bounce_sound(3), p, AVI),
    "avi/demo.mpg": lambda p: encode(ball_frames(320, 240, 3), bounce_sound(3), p, MPEG),
    "zaz/filecopy.avi": lambda p: encode(wait_frames(160, 48, 1.5), None, p, AVI_SILENT),
}
