"""The look shared by every generated picture: colours, fonts and the few
drawing primitives the screens, buttons and dialogs are made of."""

from PIL import Image, ImageDraw, ImageFont, ImageFilter

CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Transparent parts of menu buttons: the menu page replaces exactly this colour
# by the background under the button.
KEY = (176, 155, 176)

INK = (38, 70, 83)          # dark slate: text on light ground
MUTED = (96, 120, 128)      # secondary text
PAPER = (255, 255, 255)
LINE = (208, 224, 222)      # panel borders

TONES = {
    # name: (normal, hover, pressed, text)
    "teal": ((42, 157, 143), (52, 181, 165), (30, 118, 108), PAPER),
    "sun": ((233, 168, 74), (242, 186, 102), (200, 137, 48), PAPER),
    "coral": ((226, 111, 86), (236, 134, 111), (190, 86, 64), PAPER),
    "sky": ((69, 137, 196), (92, 158, 214), (52, 110, 165), PAPER),
    "plum": ((133, 105, 170), (153, 126, 190), (108, 84, 142), PAPER),
    "light": ((246, 250, 249), (255, 255, 255), (222, 236, 234), INK),
}
DISABLED = ((205, 212, 211), (150, 160, 160))

BACKDROPS = {
    # top and bottom colour of the vertical gradient behind a screen
    "mint": ((226, 243, 239), (247, 251, 246)),
    "sand": ((250, 242, 226), (253, 250, 243)),
    "sky": ((225, 238, 248), (246, 250, 253)),
    "rose": ((250, 232, 228), (253, 247, 245)),
    "plain": ((247, 250, 249), (247, 250, 249)),
}

_fonts = {}


def font(size, latin=False, bold=False):
    key = (size, latin, bold)
    if key not in _fonts:
        if latin:
            _fonts[key] = ImageFont.truetype(LATIN_BOLD if bold else LATIN_FONT, size)
        else:
            _fonts[key] = ImageFont.truetype(CJK_FONT, size, index=0)
    return _fonts[key]


def is_ascii(text):
    return all(ord(c) < 128 for c in text)


def text_font(text, size, bold=False):
    return font(size, latin=is_ascii(text), bold=bold)


def text_size(text, size, bold=False):
    f = text_font(text, size, bold)
    box = f.getbbox(text)
    return box[2] - box[0], box[3] - box[1]


def draw_text(draw, xy, text, size, fill=INK, bold=False, anchor="la"):
    f = text_font(text, size, bold)
    if bold and not is_ascii(text) and size >= 26:
        # The CJK face has no bold cut: a one-pixel stroke in the same colour,
        # which large glyphs carry well.
        draw.text(xy, text, font=f, fill=fill, anchor=anchor, stroke_width=1, stroke_fill=fill)
    elif bold and not is_ascii(text):
        # A stroke all round fills the counters of smaller glyphs and smears
        # them: the glyphs drawn twice, one pixel apart, keep them open.
        x, y = xy
        draw.text((x, y), text, font=f, fill=fill, anchor=anchor)
        draw.text((x + 1, y), text, font=f, fill=fill, anchor=anchor)
    else:
        draw.text(xy, text, font=f, fill=fill, anchor=anchor)


def draw_centered(draw, box, text, size, fill=INK, bold=False):
    x0, y0, x1, y1 = box
    draw_text(draw, ((x0 + x1) / 2, (y0 + y1) / 2), text, size, fill, bold, anchor="mm")


def fit_size(text, width, height, preferred):
    size = preferred
    while size > 10 and (text_size(text, size)[0] > width - 10 or text_size(text, size)[1] > height - 4):
        size -= 1
    return size


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(img)
    for y in range(h):
        d.line([(0, y), (w, y)], fill=mix(top, bottom, y / max(1, h - 1)))
    return img


def backdrop(size, name="mint", dots=True):
    top, bottom = BACKDROPS[name]
    img = gradient(size, top, bottom)
    if dots:
        # A few soft circles in the corners give the calm ground some depth.
        layer = Image.new("RGB", size, (0, 0, 0))
        mask = Image.new("L", size, 0)
        md = ImageDraw.Draw(mask)
        w, h = size
        for cx, cy, r, a in ((w * 0.92, h * 0.08, h * 0.28, 38), (w * 0.05, h * 0.95, h * 0.32, 30),
                             (w * 0.78, h * 1.02, h * 0.18, 24)):
            md.ellipse([cx - r, cy - r, cx + r, cy + r], fill=a)
        mask = mask.filter(ImageFilter.GaussianBlur(6))
        layer.paste(PAPER, [0, 0, w, h])
        img = Image.composite(layer, img, mask)
    return img


def shadowed_panel(img, box, radius=14, fill=PAPER, outline=LINE, shadow=True):
    x0, y0, x1, y1 = box
    if shadow:
        sh = Image.new("L", img.size, 0)
        ImageDraw.Draw(sh).rounded_rectangle([x0 + 2, y0 + 4, x1 + 2, y1 + 5], radius, fill=60)
        sh = sh.filter(ImageFilter.GaussianBlur(5))
        dark = Image.new("RGB", img.size, (90, 120, 120))
        img.paste(Image.composite(dark, img, sh), (0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle(box, radius, fill=fill, outline=outline, width=1)


def header_band(img, title, subtitle=None, tone="teal", height=72):
    w = img.size[0]
    base = TONES[tone][0]
    band = gradient((w, height), mix(base, PAPER, 0.0), mix(base, (20, 60, 70), 0.25))
    img.paste(band, (0, 0))
    d = ImageDraw.Draw(img)
    logo(d, (24, height // 2 - 20), 40)
    draw_text(d, (78, height // 2), title, 28, PAPER, bold=True, anchor="lm")
    if subtitle:
        tw = text_size(title, 28)[0]
        draw_text(d, (78 + tw + 18, height // 2 + 3), subtitle, 16, mix(PAPER, base, 0.25), anchor="lm")


def logo(d, xy, s):
    """Our mark: an open book with a small star, drawn with plain shapes."""
    x, y = xy
    d.rounded_rectangle([x, y, x + s, y + s], s // 4, fill=PAPER)
    c = TONES["teal"][0]
    m = x + s / 2
    d.polygon([(x + s * 0.14, y + s * 0.30), (m - 1, y + s * 0.38), (m - 1, y + s * 0.82), (x + s * 0.14, y + s * 0.74)], fill=c)
    d.polygon([(x + s * 0.86, y + s * 0.30), (m + 1, y + s * 0.38), (m + 1, y + s * 0.82), (x + s * 0.86, y + s * 0.74)], fill=mix(c, PAPER, 0.35))
    star(d, (x + s * 0.72, y + s * 0.2), s * 0.13, TONES["sun"][0])


def star(d, centre, r, fill):
    import math
    cx, cy = centre
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(pts, fill=fill)


def label_chip(d, xy, text, size=15, fill=None, ink=INK):
    x, y = xy
    w, h = text_size(text, size)
    if fill is not None:
        d.rounded_rectangle([x - 8, y - 5, x + w + 8, y + h + 9], 8, fill=fill)
    draw_text(d, (x, y), text, size, ink)
