"""Small line icons drawn with plain shapes, so every picture stays ours."""

import math

from skin import PAPER, star


def draw_icon(d, name, cx, cy, s, ink=PAPER):
    """Draws icon name centred on (cx, cy) within an s-by-s square."""
    h = s / 2
    w = max(2, int(s / 12))
    box = [cx - h, cy - h, cx + h, cy + h]
    if name == "list":
        for i in range(4):
            y = cy - h * 0.6 + i * h * 0.4
            d.ellipse([cx - h * 0.8 - w, y - w, cx - h * 0.8 + w, y + w], fill=ink)
            d.line([cx - h * 0.45, y, cx + h * 0.85, y], fill=ink, width=w)
    elif name == "card":
        d.rounded_rectangle([cx - h * 0.85, cy - h * 0.6, cx + h * 0.85, cy + h * 0.6], int(s / 8), outline=ink, width=w)
        d.line([cx - h * 0.5, cy - h * 0.15, cx + h * 0.5, cy - h * 0.15], fill=ink, width=w + 1)
        d.line([cx - h * 0.35, cy + h * 0.25, cx + h * 0.35, cy + h * 0.25], fill=ink, width=w)
    elif name == "check":
        d.line([(cx - h * 0.7, cy), (cx - h * 0.2, cy + h * 0.5), (cx + h * 0.75, cy - h * 0.55)], fill=ink, width=w + 2, joint="curve")
    elif name == "quiz":
        d.ellipse(box, outline=ink, width=w)
        d.arc([cx - h * 0.4, cy - h * 0.6, cx + h * 0.4, cy + h * 0.15], 180, 90, fill=ink, width=w)
        d.line([cx, cy + h * 0.15, cx, cy + h * 0.3], fill=ink, width=w)
        d.ellipse([cx - w, cy + h * 0.5 - w, cx + w, cy + h * 0.5 + w], fill=ink)
    elif name == "ear":
        d.arc([cx - h * 0.8, cy - h * 0.8, cx + h * 0.8, cy + h * 0.6], 180, 360, fill=ink, width=w)
        d.rounded_rectangle([cx - h * 0.9, cy - h * 0.1, cx - h * 0.45, cy + h * 0.75], int(s / 12), fill=ink)
        d.rounded_rectangle([cx + h * 0.45, cy - h * 0.1, cx + h * 0.9, cy + h * 0.75], int(s / 12), fill=ink)
    elif name == "pencil":
        pts = [(cx - h * 0.75, cy + h * 0.75), (cx - h * 0.6, cy + h * 0.3), (cx + h * 0.45, cy - h * 0.75),
               (cx + h * 0.75, cy - h * 0.45), (cx - h * 0.3, cy + h * 0.6)]
        d.polygon(pts, outline=ink, width=w)
        d.line([cx + h * 0.25, cy - h * 0.55, cx + h * 0.55, cy - h * 0.25], fill=ink, width=w)
    elif name == "letters":
        d.rounded_rectangle([cx - h * 0.9, cy - h * 0.45, cx - h * 0.1, cy + h * 0.45], 4, outline=ink, width=w)
        d.rounded_rectangle([cx + h * 0.1, cy - h * 0.45, cx + h * 0.9, cy + h * 0.45], 4, fill=ink)
        d.line([cx - h * 0.7, cy + h * 0.25, cx - h * 0.3, cy + h * 0.25], fill=ink, width=w)
    elif name == "spark":
        star(d, (cx, cy), h * 0.9, ink)
    elif name == "clock":
        d.ellipse(box, outline=ink, width=w)
        d.line([(cx, cy - h * 0.6), (cx, cy), (cx + h * 0.45, cy + h * 0.25)], fill=ink, width=w, joint="curve")
    elif name == "books":
        for i, (dx, hh) in enumerate(((-0.7, 0.8), (-0.25, 0.95), (0.2, 0.75))):
            d.rounded_rectangle([cx + h * dx, cy + h * 0.85 - h * 2 * hh, cx + h * (dx + 0.38), cy + h * 0.85], 3, outline=ink, width=w)
        d.line([cx + h * 0.6, cy + h * 0.85, cx + h * 0.95, cy - h * 0.5], fill=ink, width=w + 1)
    elif name == "notebook":
        d.rounded_rectangle([cx - h * 0.6, cy - h * 0.85, cx + h * 0.7, cy + h * 0.85], 5, outline=ink, width=w)
        for i in range(3):
            y = cy - h * 0.45 + i * h * 0.45
            d.line([cx - h * 0.3, y, cx + h * 0.45, y], fill=ink, width=w)
        d.line([cx - h * 0.85, cy - h * 0.5, cx - h * 0.4, cy - h * 0.5], fill=ink, width=w)
        d.line([cx - h * 0.85, cy + h * 0.5, cx - h * 0.4, cy + h * 0.5], fill=ink, width=w)
    elif name == "play":
        d.ellipse(box, outline=ink, width=w)
        d.polygon([(cx - h * 0.3, cy - h * 0.45), (cx - h * 0.3, cy + h * 0.45), (cx + h * 0.5, cy)], fill=ink)
    elif name == "compass":
        d.ellipse(box, outline=ink, width=w)
        d.polygon([(cx, cy - h * 0.7), (cx + h * 0.22, cy), (cx, cy + h * 0.7), (cx - h * 0.22, cy)], outline=ink, width=w)
        d.polygon([(cx, cy - h * 0.7), (cx + h * 0.22, cy), (cx - h * 0.22, cy)], fill=ink)
    elif name == "gear":
        for i in range(8):
            a = i * math.pi / 4
            d.line([cx + math.cos(a) * h * 0.5, cy + math.sin(a) * h * 0.5, cx + math.cos(a) * h * 0.9, cy + math.sin(a) * h * 0.9], fill=ink, width=w + 2)
        d.ellipse([cx - h * 0.62, cy - h * 0.62, cx + h * 0.62, cy + h * 0.62], outline=ink, width=w + 1)
        d.ellipse([cx - h * 0.2, cy - h * 0.2, cx + h * 0.2, cy + h * 0.2], fill=ink)
    elif name == "help":
        d.ellipse(box, outline=ink, width=w)
        d.arc([cx - h * 0.35, cy - h * 0.55, cx + h * 0.35, cy + h * 0.1], 180, 90, fill=ink, width=w)
        d.line([cx, cy + h * 0.1, cx, cy + h * 0.25], fill=ink, width=w)
        d.ellipse([cx - w, cy + h * 0.48 - w, cx + w, cy + h * 0.48 + w], fill=ink)
    elif name == "exit":
        d.rounded_rectangle([cx - h * 0.8, cy - h * 0.8, cx + h * 0.15, cy + h * 0.8], 3, outline=ink, width=w)
        d.line([cx - h * 0.25, cy, cx + h * 0.85, cy], fill=ink, width=w)
        d.line([(cx + h * 0.5, cy - h * 0.35), (cx + h * 0.85, cy), (cx + h * 0.5, cy + h * 0.35)], fill=ink, width=w)
    elif name == "speaker":
        d.polygon([(cx - h * 0.8, cy - h * 0.3), (cx - h * 0.4, cy - h * 0.3), (cx + h * 0.05, cy - h * 0.75),
                   (cx + h * 0.05, cy + h * 0.75), (cx - h * 0.4, cy + h * 0.3), (cx - h * 0.8, cy + h * 0.3)], fill=ink)
        d.arc([cx - h * 0.2, cy - h * 0.5, cx + h * 0.5, cy + h * 0.5], 300, 60, fill=ink, width=w)
        d.arc([cx - h * 0.2, cy - h * 0.85, cx + h * 0.85, cy + h * 0.85], 300, 60, fill=ink, width=w)
    elif name == "music":
        d.line([cx - h * 0.3, cy + h * 0.55, cx - h * 0.3, cy - h * 0.7], fill=ink, width=w)
        d.line([cx + h * 0.6, cy + h * 0.35, cx + h * 0.6, cy - h * 0.85], fill=ink, width=w)
        d.polygon([(cx - h * 0.3, cy - h * 0.7), (cx + h * 0.6, cy - h * 0.85), (cx + h * 0.6, cy - h * 0.55), (cx - h * 0.3, cy - h * 0.4)], fill=ink)
        d.ellipse([cx - h * 0.75, cy + h * 0.35, cx - h * 0.25, cy + h * 0.8], fill=ink)
        d.ellipse([cx + h * 0.15, cy + h * 0.15, cx + h * 0.65, cy + h * 0.6], fill=ink)
    elif name == "mic":
        d.rounded_rectangle([cx - h * 0.3, cy - h * 0.85, cx + h * 0.3, cy + h * 0.2], int(h * 0.3), fill=ink)
        d.arc([cx - h * 0.6, cy - h * 0.4, cx + h * 0.6, cy + h * 0.5], 0, 180, fill=ink, width=w)
        d.line([cx, cy + h * 0.5, cx, cy + h * 0.85], fill=ink, width=w)
    elif name == "up" or name == "down":
        sgn = -1 if name == "up" else 1
        d.polygon([(cx - h * 0.6, cy - sgn * h * 0.3), (cx + h * 0.6, cy - sgn * h * 0.3), (cx, cy + sgn * h * 0.45)], fill=ink)
    elif name == "left" or name == "right":
        sgn = -1 if name == "left" else 1
        d.polygon([(cx - sgn * h * 0.3, cy - h * 0.6), (cx - sgn * h * 0.3, cy + h * 0.6), (cx + sgn * h * 0.45, cy)], fill=ink)
    elif name == "pause":
        d.rectangle([cx - h * 0.5, cy - h * 0.6, cx - h * 0.15, cy + h * 0.6], fill=ink)
        d.rectangle([cx + h * 0.15, cy - h * 0.6, cx + h * 0.5, cy + h * 0.6], fill=ink)
    elif name == "stop":
        d.rectangle([cx - h * 0.5, cy - h * 0.5, cx + h * 0.5, cy + h * 0.5], fill=ink)
    elif name == "cross":
        d.line([cx - h * 0.55, cy - h * 0.55, cx + h * 0.55, cy + h * 0.55], fill=ink, width=w + 2)
        d.line([cx - h * 0.55, cy + h * 0.55, cx + h * 0.55, cy - h * 0.55], fill=ink, width=w + 2)
    elif name == "minus":
        d.line([cx - h * 0.5, cy, cx + h * 0.5, cy], fill=ink, width=w + 1)
    elif name == "bookmark":
        d.polygon([(cx - h * 0.45, cy - h * 0.8), (cx + h * 0.45, cy - h * 0.8), (cx + h * 0.45, cy + h * 0.8),
                   (cx, cy + h * 0.4), (cx - h * 0.45, cy + h * 0.8)], fill=ink)
    elif name == "document":
        # A page with a folded corner and lines of text.
        fold = h * 0.45
        d.polygon([(cx - h * 0.65, cy - h * 0.85), (cx + h * 0.65 - fold, cy - h * 0.85), (cx + h * 0.65, cy - h * 0.85 + fold),
                   (cx + h * 0.65, cy + h * 0.85), (cx - h * 0.65, cy + h * 0.85)], outline=ink, width=w)
        d.line([(cx + h * 0.65 - fold, cy - h * 0.85), (cx + h * 0.65 - fold, cy - h * 0.85 + fold),
                (cx + h * 0.65, cy - h * 0.85 + fold)], fill=ink, width=w)
        for i in range(3):
            y = cy - h * 0.1 + i * h * 0.35
            d.line([cx - h * 0.35, y, cx + h * 0.35, y], fill=ink, width=w)
    elif name == "globe":
        d.ellipse(box, outline=ink, width=w)
        d.ellipse([cx - h * 0.42, cy - h, cx + h * 0.42, cy + h], outline=ink, width=w)
        d.line([cx, cy - h, cx, cy + h], fill=ink, width=w)
        d.line([cx - h, cy, cx + h, cy], fill=ink, width=w)
        for dy in (-0.5, 0.5):
            half = h * math.sqrt(1 - dy * dy)
            d.line([cx - half, cy + h * dy, cx + half, cy + h * dy], fill=ink, width=w)
    else:
        raise ValueError("unknown icon " + name)
