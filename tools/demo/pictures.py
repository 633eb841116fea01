"""Pictures that are not menu pages or buttons: the media defaults, the
progress strips, the lessons' pop-up badges, the courseware's pictures, the
page button and the animated GIF."""

import math

from PIL import Image, ImageDraw

import skin
from icons import draw_icon
from skin import INK, PAPER, TONES, KEY, mix


def default_picture():
    """Shown where a page names no picture: a framed landscape sign."""
    img = Image.new("RGB", (96, 72), (236, 242, 241))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, 95, 71], outline=(190, 204, 202), width=2)
    d.polygon([(10, 60), (36, 30), (52, 48), (64, 38), (86, 60)], fill=(168, 196, 190))
    d.ellipse([62, 12, 76, 26], fill=TONES["sun"][0])
    return img


def default_back():
    return skin.gradient((800, 600), (250, 242, 226), (253, 250, 243))


def progress(colour):
    img = Image.new("RGB", (480, 12), colour)
    d = ImageDraw.Draw(img)
    d.line([0, 2, 480, 2], fill=mix(colour, PAPER, 0.35), width=2)
    d.line([0, 10, 480, 10], fill=mix(colour, INK, 0.2), width=2)
    return img


def badge(text, tone):
    """The kind of question a test page asks, as a label: a flat tag with no
    icon or shadow, so that it does not pass for a button."""
    img = Image.new("RGB", (92, 64), PAPER)
    d = ImageDraw.Draw(img)
    ink = TONES[tone][0]
    # Drawn without a key colour, it fills its whole picture: no corners of another colour.
    d.rectangle([0, 0, 91, 63], fill=mix(ink, PAPER, 0.88), outline=mix(ink, PAPER, 0.6))
    skin.draw_text(d, (46, 19), "题型", 12, mix(ink, INK, 0.3), anchor="mm")
    skin.draw_text(d, (46, 42), text, 16, mix(ink, INK, 0.3), anchor="mm")
    return img


def apple(size=260):
    """The apple drawn at 260 pixels; smaller copies are scaled here, smoothly,
    so that pages show them at their own size rather than stretched."""
    s = 260
    img = Image.new("RGB", (s, s), PAPER)
    d = ImageDraw.Draw(img)
    d.ellipse([40, 70, 140, 220], fill=(214, 72, 64))
    d.ellipse([110, 70, 214, 220], fill=(214, 72, 64))
    d.ellipse([70, 95, 110, 130], fill=(236, 130, 120))
    d.line([126, 78, 134, 34], fill=(110, 80, 50), width=7)
    d.ellipse([136, 30, 190, 60], fill=(96, 170, 90))
    if size == s:
        skin.draw_text(d, (s / 2, 244), "apple", 20, INK, anchor="mm")
        return img
    # Smoothing leaves the paper around the fruit a shade off white: it is made
    # white again, so that the picture's edge stays invisible on the page.
    small = img.resize((size, size), Image.LANCZOS)
    px = small.load()
    for y in range(size):
        for x in range(size):
            if min(px[x, y]) >= 248:
                px[x, y] = PAPER
    skin.draw_text(ImageDraw.Draw(small), (size / 2, size * 244 / s), "apple", max(12, size * 20 // s), INK,
                   anchor="mm")
    return small


def garden():
    w, h = 320, 240
    img = skin.gradient((w, h), (190, 222, 245), (240, 248, 252))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 170, w, h], fill=(150, 200, 120))
    d.rectangle([236, 110, 248, 175], fill=(120, 86, 60))
    d.ellipse([200, 50, 284, 130], fill=(90, 160, 90))
    for i, x in enumerate(range(30, 200, 34)):
        c = [TONES["coral"][0], TONES["sun"][0], TONES["plum"][0]][i % 3]
        d.line([x, 200, x, 172], fill=(80, 140, 70), width=3)
        for a in range(5):
            ang = a * 2 * math.pi / 5
            d.ellipse([x + 9 * math.cos(ang) - 6, 165 + 9 * math.sin(ang) - 6, x + 9 * math.cos(ang) + 6, 165 + 9 * math.sin(ang) + 6], fill=c)
        d.ellipse([x - 4, 161, x + 4, 169], fill=(250, 220, 90))
    d.ellipse([30, 20, 70, 60], fill=(255, 214, 102))
    return img


def kite():
    """A kite on the key colour: the courseware shows it with that colour transparent."""
    img = Image.new("RGB", (120, 120), KEY)
    d = ImageDraw.Draw(img)
    # The tail and its last bow end well inside the picture, which the page
    # shows in a box of its own size.
    top, left, right, bottom, middle = (60, 4), (26, 40), (94, 40), (60, 82), (60, 40)
    d.polygon([top, right, middle], fill=TONES["coral"][0])
    d.polygon([top, left, middle], fill=TONES["sun"][0])
    d.polygon([left, bottom, middle], fill=TONES["sky"][0])
    d.polygon([right, bottom, middle], fill=TONES["teal"][0])
    d.line([top, bottom], fill=INK, width=2)
    d.line([left, right], fill=INK, width=2)
    tail = [(60, 82), (50, 90), (66, 98), (52, 106)]
    d.line(tail, fill=INK, width=2)
    for x, y in tail[1:]:
        d.polygon([(x - 4, y - 3), (x + 4, y - 3), (x, y + 3)], fill=TONES["plum"][0])
    return img


def night(w=500, h=50):
    """A band of night sky for white letters, at the size a page shows it."""
    img = skin.gradient((w, h), (18, 32, 72), (40, 62, 120))
    d = ImageDraw.Draw(img)
    for i in range(24):
        x, y = (i * 97) % (w - 3), (i * 37) % (h - 3)
        d.point([(x, y), (x + 1, y)], fill=(230, 230, 200))
    return img


def bird_strip():
    """Four frames of a bird beating its wings, side by side on the key
    colour: the courseware's animation moves them along a path."""
    w, h = 56, 44
    strip = Image.new("RGB", (4 * w, h), KEY)
    d = ImageDraw.Draw(strip)
    body, wing, beak = TONES["sky"][2], TONES["sky"][0], TONES["sun"][0]
    for i, lift in enumerate([-20, -6, 16, -6]):
        x0 = i * w
        cx, cy = x0 + 26, 24
        d.ellipse([cx - 16, cy - 6, cx + 12, cy + 6], fill=body)
        d.ellipse([cx + 6, cy - 9, cx + 20, cy + 3], fill=body)
        d.polygon([(cx + 19, cy - 5), (cx + 27, cy - 2), (cx + 19, cy)], fill=beak)
        d.point([(cx + 14, cy - 5), (cx + 15, cy - 5)], fill=PAPER)
        d.polygon([(cx - 15, cy - 2), (cx - 25, cy - 8), (cx - 23, cy + 4)], fill=body)
        d.polygon([(cx - 8, cy - 1), (cx + 6, cy - 1), (cx - 10, cy + lift)], fill=wing)
    return strip


def page_button(caption="下一页", tone="sun", icon="right", back=PAPER):
    """A courseware page button: three frames (normal, over, pressed). Page
    buttons are copied as they are, not keyed, so `back` must be the colour
    of the page under their corners; the key colour would show as squares."""
    from buttons import render_frame
    strip = Image.new("RGB", (120, 120), KEY)
    for i, look in enumerate(["normal", "hover", "pressed"]):
        strip.paste(render_frame(120, 40, look, caption, {"tone": tone, "icon": icon}, 2), (0, i * 40))
    px = strip.load()
    for y in range(strip.height):
        for x in range(strip.width):
            if px[x, y] == KEY:
                px[x, y] = back
    return strip


def on_card(strip):
    """Page buttons are copied as they are, not keyed: their corners take the
    colour of the white card of the courseware screen they sit on."""
    px = strip.load()
    for y in range(strip.size[1]):
        for x in range(strip.size[0]):
            if px[x, y] == KEY:
                px[x, y] = PAPER
    return strip


def page_strip(label, design, looks, w=120, h=40, kind=2):
    """A page button of the demo page: its frames stacked from the top."""
    from buttons import render_frame
    strip = Image.new("RGB", (w, h * len(looks)), KEY)
    for i, look in enumerate(looks):
        strip.paste(render_frame(w, h, look, label, design, kind), (0, i * h))
    return on_card(strip)


def page_star():
    """The animated page button: six frames of a twinkling star."""
    from buttons import render_animation
    return on_card(render_animation(60, 60, 6, {}))


THREE = ["normal", "hover", "pressed"]
FOUR = ["normal", "hover", "pressed", "disabled"]


def sun_gif(path, w=200, h=200):
    """A rising sun, drawn at the size of the page rectangle that shows it:
    the GIF control shows frames at their own size and cuts what overflows."""
    frames = []
    k_ = min(w, h) / 200
    cx = w / 2
    ground = h - 40 * k_
    for i in range(12):
        img = skin.gradient((w, h), (200, 228, 248), (250, 244, 226))
        d = ImageDraw.Draw(img)
        y = ground - (30 + 60 * math.sin(i / 11 * math.pi / 2)) * k_
        for k in range(12):
            a = k * math.pi / 6 + i * 0.12
            d.line([cx + 38 * k_ * math.cos(a), y + 38 * k_ * math.sin(a),
                    cx + 54 * k_ * math.cos(a), y + 54 * k_ * math.sin(a)], fill=TONES["sun"][0], width=max(2, round(4 * k_)))
        d.ellipse([cx - 30 * k_, y - 30 * k_, cx + 30 * k_, y + 30 * k_], fill=(255, 200, 80))
        d.rectangle([0, ground, w, h], fill=(160, 206, 140))
        skin.draw_text(d, (cx, (ground + h) / 2), "sun", max(13, round(18 * k_)), INK, anchor="mm")
        frames.append(img.convert("P", palette=Image.ADAPTIVE, colors=64))
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=120, loop=0)


BMPS = {
    "bmp/default.bmp": default_picture,
    "bmp/defaultbackbmp.bmp": default_back,
    "bmp/apple.bmp": apple,
    "bmp/apple180.bmp": lambda: apple(180),
    "bmp/apple120.bmp": lambda: apple(120),
    "bmp/kite.bmp": kite,
    "bmp/night.bmp": night,
    "bmp/night320.bmp": lambda: night(320, 60),
    "bmp/bird.bmp": bird_strip,
    "zaz/bmp/选择/progress.bmp": lambda: progress(TONES["teal"][0]),
    "zaz/bmp/选择/e-progress.bmp": lambda: progress(TONES["coral"][0]),
    "zaz/bmp/单词填空/弹出选词义.bmp": lambda: badge("选词义", "sky"),
    "zaz/bmp/单词填空/弹出选单词.bmp": lambda: badge("选单词", "plum"),
    "skin/pg_next.bmp": page_button,
    "skin/pg_sound.bmp": lambda: page_button("听一听", "sky", "speaker", PAPER),
    "skin/pg_video.bmp": lambda: page_button("看视频", "teal", "play", PAPER),
    "skin/pg_prev.bmp": lambda: page_strip("上一页", {"tone": "sun", "icon": "left"}, THREE),
    "skin/pg_right.bmp": lambda: page_strip("答对了", {"tone": "teal", "icon": "check"}, FOUR, kind=3),
    "skin/pg_wrong.bmp": lambda: page_strip("答错了", {"tone": "coral", "icon": "cross"}, FOUR, kind=3),
    "skin/pg_rec.bmp": lambda: page_strip("录音", {"tone": "plum", "icon": "mic", "toggle": True},
                                          ["normal", "checked"], kind=1),
    "skin/pg_play.bmp": lambda: page_strip("回放", {"tone": "sky", "icon": "speaker"}, THREE),
    "skin/pg_down.bmp": lambda: page_strip("下一页", {"tone": "sun", "icon": "right"}, THREE),
    "skin/pg_star.bmp": page_star,
    "skin/pg_load.bmp": lambda: page_strip("回第一页", {"tone": "teal", "icon": "books"}, THREE),
    "skin/pg_call.bmp": lambda: page_strip("补充说明", {"tone": "sky", "icon": "help"}, THREE),
    "skin/pg_link.bmp": lambda: page_strip("使用说明", {"tone": "plum", "icon": "notebook"}, THREE),
    "skin/pg_score.bmp": lambda: page_strip("交卷", {"tone": "coral", "icon": "check"}, THREE),
    "skin/pg_pause.bmp": lambda: page_strip("慢一点", {"tone": "sun", "icon": "clock"}, THREE),
    **{f"skin/pg_radio_{c.lower()}.bmp": (lambda c=c: page_strip(c, {"tone": "teal"}, ["normal", "checked"], 50, 40,
                                                                  kind=5)) for c in "ABCD"},
    **{f"skin/pg_check_{c.lower()}.bmp": (lambda c=c: page_strip(c, {"tone": "sky"}, ["normal", "checked"], 50, 40,
                                                                  kind=6)) for c in "ABCD"},
}
JPEGS = {"bmp/garden.jpg": garden}
GIFS = {"gif/hello.gif": sun_gif, "gif/sun_small.gif": lambda path: sun_gif(path, 140, 120)}
