"""Backgrounds of menu pages, lesson screens, prompt screens and skinned
dialogs, drawn from the descriptions in data/skin/screens.json. Labels of
dialog controls are part of these pictures."""

from PIL import Image, ImageDraw

import skin
from icons import draw_icon
from skin import INK, MUTED, PAPER, LINE, TONES, mix

COLOURS = {"ink": INK, "muted": MUTED, "paper": PAPER, "teal": TONES["teal"][0], "coral": TONES["coral"][0],
           "sun": TONES["sun"][2], "sky": TONES["sky"][0], "plum": TONES["plum"][0]}

NOTEBOOK_ROWS = [(112, 162), (163, 214), (216, 264), (269, 321), (322, 371), (374, 423), (427, 476), (479, 519)]
NOTEBOOK_TAB_TOP, NOTEBOOK_TAB_PITCH, NOTEBOOK_TAB_HEIGHT = 116, 52, 38


def colour(name):
    if isinstance(name, list):
        return tuple(name)
    return COLOURS[name]


def wrap(text, size, width):
    lines = []
    for para in text.split("\n"):
        line = ""
        for ch in para:
            if skin.text_size(line + ch, size)[0] > width and line:
                lines.append(line)
                line = ""
            line += ch
        lines.append(line)
    return lines


def render_screen(design):
    w, h = design["size"]
    img = skin.backdrop((w, h), design.get("backdrop", "mint"), dots=design.get("dots", True))
    if "header" in design:
        hd = design["header"]
        skin.header_band(img, hd["title"], hd.get("subtitle"), hd.get("tone", "teal"), hd.get("height", 72))
    if "lesson_header" in design:
        lesson_header(img, design["lesson_header"])
    if design.get("frame"):
        dialog_frame(img, design["frame"])
    d = ImageDraw.Draw(img)
    for box in design.get("panels", []):
        skin.shadowed_panel(img, box[:4], radius=box[4] if len(box) > 4 else 14)
    d = ImageDraw.Draw(img)
    for box in design.get("fields", []):
        d.rounded_rectangle(box, 6, fill=PAPER, outline=mix(LINE, INK, 0.25), width=1)
    for box in design.get("tracks", []):
        d.rounded_rectangle(box, (box[3] - box[1]) // 2, fill=(226, 234, 233))
    for icon in design.get("icons", []):
        name, cx, cy, s = icon[:4]
        tone = icon[4] if len(icon) > 4 else "teal"
        if tone != "none":
            r = s * 0.78
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=TONES[tone][0])
            draw_icon(d, name, cx, cy, s, PAPER)
        else:
            draw_icon(d, name, cx, cy, s, MUTED)
    if design.get("notebooks"):
        notebooks(img, d)
    for t in design.get("texts", []):
        x, y, text = t[:3]
        size = t[3] if len(t) > 3 else 16
        ink = colour(t[4]) if len(t) > 4 else INK
        anchor = t[5] if len(t) > 5 else "la"
        skin.draw_text(d, (x, y), text, size, ink, bold=size >= 22, anchor=anchor)
    for p in design.get("paragraphs", []):
        x0, y0, x1, text = p[:4]
        size = p[4] if len(p) > 4 else 16
        gap = int(size * 1.6)
        y = y0
        for line in wrap(text, size, x1 - x0):
            if line:
                skin.draw_text(d, (x0, y), line, size, INK)
            y += gap if line else gap // 2
    for b in design.get("bullets", []):
        x, y, text = b[:3]
        d.ellipse([x, y + 6, x + 8, y + 14], fill=TONES["teal"][0])
        skin.draw_text(d, (x + 18, y), text, b[3] if len(b) > 3 else 16, INK)
    return img


def lesson_header(img, design):
    """Light header of lesson screens: the logo on the left, room for the
    book name that the lesson writes at (175, 20)."""
    w = img.size[0]
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w, 56], fill=PAPER)
    d.line([0, 56, w, 56], fill=LINE, width=2)
    tone = TONES[design.get("tone", "teal")][0]
    d.rectangle([0, 0, 160, 56], fill=tone)
    skin.logo(d, (14, 10), 36)
    skin.draw_text(d, (58, 28), design["title"], 18, PAPER, anchor="lm")
    d.rounded_rectangle([170, 12, 174, 44], 2, fill=mix(tone, PAPER, 0.4))


def dialog_frame(img, design):
    w, h = img.size
    d = ImageDraw.Draw(img)
    tone = TONES[design.get("tone", "teal")][0]
    bar = design.get("bar", 44)
    d.rectangle([0, 0, w - 1, h - 1], outline=tone, width=2)
    d.rectangle([0, 0, w - 1, bar], fill=tone)
    if design.get("title"):
        x = 16
        if design.get("icon"):
            draw_icon(d, design["icon"], 16 + bar * 0.3, bar / 2, bar * 0.5, PAPER)
            x = int(24 + bar * 0.6)
        skin.draw_text(d, (x, bar / 2), design["title"], 18, PAPER, bold=True, anchor="lm")


def notebooks(img, d):
    """The eight notebooks of lesson screens, where words are dropped."""
    skin.draw_text(d, (759, 96), "生词本", 13, MUTED, anchor="mm")
    tones = ["teal", "sky", "plum", "sun", "coral", "teal", "sky", "plum"]
    # The drop targets differ in height and spacing; the tabs drawn on them
    # are alike, one pitch apart, each inside its own target.
    for n, (top, bottom) in enumerate(NOTEBOOK_ROWS, start=1):
        x0, x1 = 733, 785
        y0 = NOTEBOOK_TAB_TOP + (n - 1) * NOTEBOOK_TAB_PITCH
        y1 = y0 + NOTEBOOK_TAB_HEIGHT
        assert top <= y0 and y1 <= bottom, n
        base = TONES[tones[n - 1]][0]
        d.rounded_rectangle([x0, y0, x1, y1], 6, fill=base)
        d.rectangle([x0, y0, x0 + 7, y1], fill=mix(base, INK, 0.25))
        skin.draw_text(d, ((x0 + x1) / 2 + 4, (y0 + y1) / 2), str(n), 18, PAPER, bold=True, anchor="mm")
