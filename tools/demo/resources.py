"""Bitmap resources of the program, as files of the resources folder: the
skinned dialogs' bitmap buttons (caption + "U" up, "D" pressed, "F" focused,
"X" disabled for the buttons a dialog disables),
the fill patterns 145 and 146, the slider 147 (thumb) and 148 (track), and
the player's tool bar 137."""

from PIL import Image, ImageDraw

import skin
from buttons import render_frame
from icons import draw_icon
from skin import INK, PAPER, TONES, mix

# caption: (width, height, label, tone, icon)
BUTTONS = {
    "ZAZ_NEWC": (224, 50, "新建用户", "teal", "spark"),
    "ZAZ_DEL": (224, 51, "删除用户", "light", "cross"),
    "ZAZ_CHG": (224, 63, "修改用户", "light", "pencil"),
    "ZAZ_HELP": (224, 49, "帮助", "light", "help"),
    "ZAZ_ENTER": (84, 68, "进入", "teal", None),
    "ZAZ_EXITSEL": (84, 68, "退出", "coral", None),
    "NU_OK": (67, 49, "确定", "teal", None),
    "NU_CANCEL": (68, 49, "取消", "light", None),
    "SBQD": (140, 56, "确定", "teal", "check"),
    "SBQX": (116, 56, "取消", "light", None),
    "ZNFXSTODAY": (263, 40, "复习今天的单词", "teal", "clock"),
    "ZNFXSEBHS": (263, 39, "按遗忘规律复习", "sky", "clock"),
    "ZNFXSTOTAL": (263, 40, "复习全部单词", "plum", "books"),
    "ZNFXSSET": (238, 44, "设定复习间隔", "light", "gear"),
    "ZNFXOK": (79, 44, "确定", "teal", None),
    "ZNFXCANCEL": (76, 44, "取消", "light", None),
    "SEOK": (80, 41, "确定", "teal", None),
    "SECANCEL": (83, 41, "取消", "light", None),
    "SEHJFG": (232, 41, "由第一个复习日推算", "light", None),
    "CEBHS": (102, 39, "开始复习", "teal", None),
    "NB_LT": (313, 46, "上一个单词", "sun", "up"),
    "NB_NT": (313, 46, "下一个单词", "sun", "down"),
    "NB_CLR": (313, 51, "清空生词本", "light", "cross"),
    "NB_DEL": (313, 48, "删除这个单词", "light", "cross"),
    "NB_CHG": (313, 51, "保存笔记", "teal", "pencil"),
    "NB_NB1": (73, 50, "", "sun", "notebook"),
    "NB_EXIT": (111, 67, "退出", "coral", "exit"),
    "NB_2MP3": (129, 53, "导出MP3", "sky", "music"),
}
# Pressed images narrower than the up image.
PRESSED_WIDTH = {"NB_CHG": 298, "NB_DEL": 298}

# Skinned dialogs' backgrounds with the bitmap buttons the dialogs place on
# them (caption, left, top in the dialog's pixels).
PLACES = {
    "zaz/bmp/登陆.bmp": [("ZAZ_NEWC", 395, 135), ("ZAZ_DEL", 395, 199), ("ZAZ_CHG", 395, 263), ("ZAZ_HELP", 395, 326),
                       ("ZAZ_ENTER", 370, 392), ("ZAZ_EXITSEL", 489, 392)],
    "zaz/bmp/笔记本管理.bmp": [("NB_NB1", 122 + 73 * n, 50) for n in range(8)] + [
        ("NB_LT", 487, 264), ("NB_NT", 487, 310), ("NB_CLR", 487, 356), ("NB_DEL", 487, 404), ("NB_CHG", 487, 455),
        ("NB_EXIT", 689, 533), ("NB_2MP3", 560, 547)],
    "zaz/bmp/选择书库.bmp": [("SBQD", 488, 544), ("SBQX", 628, 544)],
    "zaz/bmp/主界面/用户设定时间间隔.bmp": [("SEHJFG", 12, 163), ("SEOK", 244, 163), ("SECANCEL", 324, 163)],
    "zaz/bmp/主界面/用户配置学习内容.bmp": [("ZNFXSTODAY", 0, 31), ("ZNFXSEBHS", 0, 71), ("ZNFXSTOTAL", 0, 110),
                                   ("ZNFXSSET", 25, 398), ("ZNFXOK", 345, 398), ("ZNFXCANCEL", 424, 398)],
}

# Buttons whose picture fills more than the face should: the face is drawn
# inside these margins (left, top, right, bottom) and the dialog's own
# background shows around it, so that neighbours no longer touch and no
# face runs over a panel's edge or the window's border. The pressed images
# of NB_CHG and NB_DEL are 298 wide: a right margin of 15 keeps their face
# whole.
MARGINS = {
    "NB_LT": (6, 3, 15, 3), "NB_NT": (6, 3, 15, 3), "NB_CLR": (6, 3, 15, 4), "NB_DEL": (6, 3, 15, 3),
    "NB_CHG": (6, 3, 15, 3), "NB_NB1": (4, 4, 4, 6), "NB_EXIT": (4, 6, 12, 10), "NB_2MP3": (4, 6, 4, 10),
    "ZAZ_NEWC": (0, 3, 0, 3), "ZAZ_DEL": (0, 4, 0, 3), "ZAZ_CHG": (0, 10, 0, 9), "ZAZ_HELP": (0, 3, 0, 2),
    "SBQD": (4, 4, 4, 12), "SBQX": (4, 4, 12, 12),
    "ZNFXSTODAY": (14, 3, 4, 3), "ZNFXSEBHS": (14, 3, 4, 3), "ZNFXSTOTAL": (14, 3, 4, 3),
    "ZNFXSSET": (0, 3, 3, 3), "ZNFXOK": (3, 3, 3, 3), "ZNFXCANCEL": (3, 3, 3, 3),
    # The interval dialog's row of three runs from x 12 to 407 of a 410-wide
    # window: gaps between the faces, and room before the right border.
    "SEHJFG": (0, 3, 4, 7), "SEOK": (4, 3, 4, 7), "SECANCEL": (4, 3, 9, 7),
}
# Buttons a dialog disables, with a greyed picture: the interval dialog's
# fill button while the recommended days are chosen.
DISABLED = {"SEHJFG"}


def grounds(screen_designs):
    """Each placed button's piece of its dialog's background, by caption."""
    import screens
    found = {}
    for rel, placed in PLACES.items():
        if rel not in screen_designs:
            continue
        back = screens.render_screen(screen_designs[rel])
        for caption, x, y in placed:
            w, h = BUTTONS[caption][:2]
            found.setdefault(caption, back.crop((x, y, x + w, y + h)))
    return found


def button_images(caption, ground=None):
    w, h, label, tone, icon = BUTTONS[caption]
    design = {"tone": tone, "icon": icon, "style": "pill", "size": 17 if h >= 45 else 16}
    left, top, right, bottom = MARGINS.get(caption, (0, 0, 0, 0))
    fw, fh = w - left - right, h - top - bottom
    if ground is None:
        # Bitmap buttons draw their whole rectangle: a plain edge.
        ground = Image.new("RGB", (w, h), (247, 250, 249))

    def flat(look, width):
        face = render_frame(fw, fh, look, label, design, 2)
        img = ground.copy()
        mask = Image.new("L", face.size, 255)
        px, mp = face.load(), mask.load()
        for y in range(fh):
            for x in range(fw):
                if px[x, y] == skin.KEY:
                    mp[x, y] = 0
        img.paste(face, (left, top), mask)
        return img.crop((0, 0, width, h))

    up = flat("normal", w)
    down = flat("pressed", PRESSED_WIDTH.get(caption, w))
    focus = flat("hover", w)
    d = ImageDraw.Draw(focus)
    # The focus ring in sun colour, or in ink on sun-coloured faces (the eight
    # notebook buttons, where it marks the notebook just chosen).
    ring = INK if tone == "sun" else mix(TONES["sun"][0], INK, 0.1)
    d.rounded_rectangle([left + 2, top + 2, left + fw - 3, top + fh - 3], min(12, fh // 2), outline=ring, width=2)
    images = {"U": up, "D": down, "F": focus}
    if caption in DISABLED:
        images["X"] = flat("disabled", w)
    return images


def pattern(kind):
    """8 x 8 fill patterns: 145 diagonal lines, 146 a small checker."""
    img = Image.new("RGB", (8, 8), PAPER)
    for y in range(8):
        for x in range(8):
            on = (x + y) % 4 == 0 if kind == 145 else (x // 2 + y // 2) % 2 == 0
            if on:
                img.putpixel((x, y), INK)
    return img


def slider_track():
    img = Image.new("RGB", (244, 32), (247, 250, 249))
    d = ImageDraw.Draw(img)
    # The panel's frame runs along the top of the slider's place: the track,
    # copied over it, carries those two rows.
    d.rectangle([0, 0, 243, 1], fill=TONES["teal"][0])
    d.rounded_rectangle([6, 13, 237, 19], 3, fill=(206, 218, 216))
    for x in range(10, 236, 22):
        d.line([x, 24, x, 27], fill=(176, 190, 188))
    return img


def slider_thumb():
    img = Image.new("RGB", (14, 32), (247, 250, 249))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle([1, 4, 12, 27], 5, fill=TONES["teal"][0])
    d.line([6, 10, 6, 21], fill=PAPER, width=2)
    return img


def toolbar():
    """Five 16 x 15 buttons for the player's commands: play, pause, stop,
    back to the start, and full size."""
    img = Image.new("RGB", (80, 15), (192, 192, 192))
    d = ImageDraw.Draw(img)
    for i, icon in enumerate(["play", "pause", "stop", "left", "spark"]):
        cx = i * 16 + 8
        draw_icon(d, icon, cx, 7.5, 12 if icon != "play" else 15, INK)
    return img


def build(out, save, screen_designs):
    folder = out / "res"
    folder.mkdir(parents=True, exist_ok=True)
    made = []
    pieces = grounds(screen_designs)
    for caption in BUTTONS:
        for suffix, img in button_images(caption, pieces.get(caption)).items():
            rel = "res/%s%s.bmp" % (caption, suffix)
            save(img, out / rel)
            made.append(rel)
    for name, img in (("bitmap145", pattern(145)), ("bitmap146", pattern(146)), ("bitmap147", slider_thumb()),
                      ("bitmap148", slider_track()), ("toolbar137", toolbar())):
        save(img, folder / (name + ".bmp"))
        made.append("res/%s.bmp" % name)
    return made
