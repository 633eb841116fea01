#!/usr/bin/env python3
"""A contact sheet of the demo program folder: every menu page with its
buttons drawn where its menu file puts them (normal look, key colour shown
through), and the skinned dialogs' backgrounds.

Usage: contact_sheet.py PROGRAM_DIR OUTPUT.png [--cell W]"""

import argparse
import sys
from pathlib import Path

from PIL import Image, ImageDraw

sys.path.insert(0, str(Path(__file__).resolve().parent))

import menufile  # noqa: E402
import skin  # noqa: E402
from buttons import normal_frame  # noqa: E402
from resources import PLACES  # noqa: E402

SHEETS = ["menufile.txt", "QMTL_TL5.txt", "QMTL_TL6.txt", "QMTL_TL7.txt", "QMTL_TL8.txt", "QMTL_TL9.txt",
          "kejian.txt", "TSCmenu.txt", "DLGTMP_help.txt", "zaz/dlgoption.txt", "zaz/dlgbm.txt", "zaz/dlgyn.txt", "dlgsselect.txt",
          "dlgcorrect.txt", "dlgwrong.txt", "dlgmselect.txt", "zaz/dlghelp.txt", "zaz/dlgnouser.txt", "DLGTMP_guide.txt"]
def path_of(program, name):
    return program / name.lstrip("\\").replace("\\", "/")


def compose(program, menu):
    """The page as the program shows it, key colour replaced by the page."""
    page = Image.open(path_of(program, menu.background)).convert("RGB")
    for item in menu.items():
        if item.kind == 0:
            continue
        strip = Image.open(path_of(program, item.picture.lower())).convert("RGB")
        frame = normal_frame(strip, item)
        mask = Image.new("L", frame.size, 255)
        px, mp = frame.load(), mask.load()
        for y in range(frame.size[1]):
            for x in range(frame.size[0]):
                if px[x, y] == skin.KEY:
                    mp[x, y] = 0
        page.paste(frame, (item.x, item.y), mask)
    return page


def pages(program):
    for rel in SHEETS:
        data = (program / rel).read_bytes()
        for name in dict.fromkeys(menufile.menu_names(data)):
            yield "%s [%s]" % (rel, name), compose(program, menufile.parse_menu(data, name))
    for rel, buttons in PLACES.items():
        img = Image.open(program / rel).convert("RGB")
        for caption, x, y in buttons:
            img.paste(Image.open(program / "res" / (caption + "U.bmp")).convert("RGB"), (x, y))
        yield rel, img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", type=Path)
    ap.add_argument("output", type=Path)
    ap.add_argument("--cell", type=int, default=400)
    ap.add_argument("--only", help="write just the page whose title contains this text, at full size")
    args = ap.parse_args()
    shots = list(pages(args.program))
    if args.only:
        title, img = next((t, i) for t, i in shots if args.only in t)
        img.save(args.output)
        return
    lay_out(shots, args.cell).save(args.output)


def lay_out(shots, cell, cols=3):
    """The (title, picture) pairs as a sheet, three to a row, each under its title."""
    rows = (len(shots) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * (cell + 20) + 20, rows * (cell * 3 // 4 + 44) + 20), (60, 64, 70))
    d = ImageDraw.Draw(sheet)
    for i, (title, img) in enumerate(shots):
        img.thumbnail((cell, cell * 3 // 4))
        x = 20 + (i % cols) * (cell + 20)
        y = 20 + (i // cols) * (cell * 3 // 4 + 44)
        sheet.paste(img, (x, y))
        skin.draw_text(d, (x, y + cell * 3 // 4 + 6), title, 14, (235, 235, 235))
    return sheet


if __name__ == "__main__":
    main()
