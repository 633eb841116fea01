"""Button strips for menu pages: one picture per button, its state frames
stacked from the top (normal, pointer over, pressed, disabled; or normal and
checked for two-frame kinds), corners in the key colour so the page shows
through them."""

from PIL import Image, ImageDraw

import skin
from icons import draw_icon
from skin import KEY, PAPER, INK, TONES, DISABLED, mix, draw_centered, fit_size


def frame_looks(kind, frames):
    if kind == 2:
        return ["normal", "hover", "pressed"]
    if kind == 3:
        return ["normal", "hover", "pressed", "disabled"]
    if kind == 4:
        return ["anim%d" % i for i in range(frames)]
    return ["normal", "checked"]


def _colours(tone, look, toggle):
    normal, hover, pressed, text = TONES[tone]
    if look == "disabled":
        return DISABLED[0], DISABLED[1], None
    if toggle:
        # Two-state switches: an outlined chip that fills when it is on.
        accent = TONES["teal"][0] if tone == "light" else normal
        if look == "checked":
            return accent, PAPER, mix(accent, INK, 0.3)
        return PAPER, accent, accent
    if look == "hover":
        return hover, text, mix(hover, PAPER, 0.45)
    if look in ("pressed", "checked"):
        return pressed, text, None
    return normal, text, None


def _shape(d, box, radius, fill, outline=None, width=2):
    d.rounded_rectangle(box, radius, fill=fill, outline=outline, width=width if outline else 0)


def render_frame(w, h, look, label, design, kind):
    img = Image.new("RGB", (w, h), KEY)
    d = ImageDraw.Draw(img)
    tone = design.get("tone", "teal")
    toggle = kind in (5, 6) or design.get("toggle", False)
    style = design.get("style") or ("tile" if h >= 100 else "card" if w >= 400 else "pill")
    if style == "switch":
        return render_switch(w, h, look)
    fill, ink, ring = _colours(tone, look, toggle)
    radius = design.get("radius", min(16 if style != "pill" else 12, h // 2))
    if design.get("round"):
        radius = min(w, h) // 2
    inset = 1 if look in ("pressed", "checked") and not toggle else 0
    box = [inset, inset + (1 if look == "pressed" else 0), w - 1 - inset, h - 1]
    if style in ("tile", "card") and look not in ("pressed", "checked", "disabled"):
        # A soft bottom edge stands in for a shadow: darker band under the face.
        _shape(d, [0, 3, w - 1, h - 1], radius, mix(fill, INK, 0.25))
        box = [0, 0, w - 1, h - 4]
    if ring is None and tone == "light" and look != "disabled":
        ring = mix(skin.LINE, INK, 0.2)
    _shape(d, box, radius, fill, outline=ring if (toggle or look == "hover" or tone == "light") else None)
    x0, y0, x1, y1 = box
    icon = design.get("icon")
    dy = 1 if look == "pressed" else 0
    if style == "tile":
        if icon:
            r = min(w, h) * 0.2
            cx, cy = (x0 + x1) / 2, y0 + (y1 - y0) * 0.38 + dy
            d.ellipse([cx - r * 1.45, cy - r * 1.45, cx + r * 1.45, cy + r * 1.45], fill=mix(fill, PAPER, 0.2))
            draw_icon(d, icon, cx, cy, r * 1.7, ink)
        size = fit_size(label, w, 30, 21)
        draw_centered(d, (x0, y0 + (y1 - y0) * 0.68 + dy, x1, y0 + (y1 - y0) * 0.88 + dy), label, size, ink)
    elif style == "card":
        if icon:
            cy = (y0 + y1) / 2 + dy
            r = (y1 - y0) * 0.3
            d.ellipse([28 - 4, cy - r - 4, 28 + 2 * r + 4, cy + r + 4], fill=mix(fill, PAPER, 0.2))
            draw_icon(d, icon, 28 + r, cy, r * 1.3, ink)
            tx = 28 + 2 * r + 24
        else:
            tx = 24
        desc = design.get("desc")
        if desc:
            skin.draw_text(d, (tx, y0 + (y1 - y0) * 0.36 + dy), label, 22, ink, anchor="lm")
            skin.draw_text(d, (tx, y0 + (y1 - y0) * 0.70 + dy), desc, 15, mix(ink, fill, 0.15), anchor="lm")
        else:
            skin.draw_text(d, (tx, (y0 + y1) / 2 + dy), label, 22, ink, anchor="lm")
        if look == "hover":
            draw_icon(d, "right", x1 - 30, (y0 + y1) / 2, 22, ink)
    else:
        text = label
        if toggle and look == "checked":
            text = "✓" + label if skin.is_ascii(label) else label
        if icon and w >= h * 2.2:
            isz = min(h * 0.5, 20)
            size = fit_size(label, w - isz - 14, h, design.get("size", 16))
            tw = skin.text_size(label, size)[0]
            total = isz + 8 + tw
            sx = (w - total) / 2
            draw_icon(d, icon, sx + isz / 2, (y0 + y1) / 2 + dy, isz, ink)
            skin.draw_text(d, (sx + isz + 8, (y0 + y1) / 2 + dy), label, size, ink, anchor="lm")
        elif icon and not label:
            draw_icon(d, icon, (x0 + x1) / 2, (y0 + y1) / 2 + dy, min(w, h) * 0.5, ink)
        else:
            size = fit_size(text, w, h, design.get("size", 16))
            draw_centered(d, (x0, y0 + dy, x1, y1 + dy), text, size, ink, bold=design.get("bold", False))
        if toggle and look == "checked" and not skin.is_ascii(label):
            # A small tick in the corner marks the switch as on.
            d.ellipse([x1 - 13, y0 + 3, x1 - 3, y0 + 13], fill=PAPER)
            d.line([(x1 - 11, y0 + 8), (x1 - 8, y0 + 11), (x1 - 4, y0 + 5)], fill=fill, width=2)
    return img


def render_switch(w, h, look):
    """An on/off switch: grey with the knob left when off, teal with the knob
    right when on."""
    img = Image.new("RGB", (w, h), KEY)
    d = ImageDraw.Draw(img)
    on = look == "checked"
    track = TONES["teal"][0] if on else (206, 214, 213)
    d.rounded_rectangle([0, 0, w - 1, h - 1], h // 2, fill=track)
    r = h // 2 - 4
    cx = w - h // 2 if on else h // 2
    d.ellipse([cx - r, h // 2 - r, cx + r, h // 2 + r], fill=PAPER)
    # The word sits on the side away from the knob.
    text = "开" if on else "关"
    skin.draw_text(d, (w / 2 - 8 if on else w / 2 + 8, h / 2), text, 15, PAPER if on else INK, anchor="mm")
    return img


def render_animation(w, h, frames, design):
    """A twinkling star: the kind-4 picture of the main menu."""
    import math
    strip = Image.new("RGB", (w, h * frames), KEY)
    for i in range(frames):
        img = Image.new("RGB", (w, h), KEY)
        d = ImageDraw.Draw(img)
        phase = math.sin(i / frames * 2 * math.pi)
        r = min(w, h) / 2 * (0.78 + 0.18 * phase)
        colour = mix(TONES["sun"][0], (255, 236, 170), (phase + 1) / 2)
        skin.star(d, (w / 2, h / 2), r, colour)
        strip.paste(img, (0, i * h))
    return strip


def render_strip(item, design):
    x0, y0, x1, y1 = item.box
    w, h = x1 - x0, y1 - y0
    if "size" in design and isinstance(design["size"], list):
        w, h = design["size"]
    if item.kind == 4:
        return render_animation(w, h, item.frames, design)
    looks = frame_looks(item.kind, item.frames)
    if design.get("inverted") and looks == ["normal", "checked"]:
        # A switch whose selected state means "off": its first frame shows it on.
        looks = ["checked", "normal"]
    label = design.get("label", item.caption)
    strip = Image.new("RGB", (w, h * len(looks)), KEY)
    for i, look in enumerate(looks):
        strip.paste(render_frame(w, h, look, label, design, item.kind), (0, i * h))
    return strip


def normal_frame(strip, item):
    n = item.frame_count or 1
    h = strip.size[1] // n
    return strip.crop((0, 0, strip.size[0], h))
