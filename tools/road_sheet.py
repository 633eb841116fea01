#!/usr/bin/env python3
"""The contact sheet of the learner's day: every screen the day's test shot,
in the order it was shot, cut to the program's window and laid out under its
name, so that the whole program can be seen at a glance.

Usage: road_sheet.py SHOT_FOLDER OUTPUT.png"""

import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent / "demo"))

from contact_sheet import lay_out  # noqa: E402

# The 800 x 600 main window centred on the 1024 x 768 screen; every screen of the day stands inside it.
WINDOW = (112, 84, 912, 684)


def main():
    shots, output = Path(sys.argv[1]), Path(sys.argv[2])
    pictures = sorted(shots.glob("*.png"))
    if not pictures:
        sys.exit(f"road_sheet: no screens in {shots}; the learner's day did not run")
    tiles = []
    for path in pictures:
        number, _, name = path.stem.partition("-")
        with Image.open(path) as shot:
            tiles.append((f"{number}  {name.replace('-', ' ')}", shot.convert("RGB").crop(WINDOW)))
    lay_out(tiles, 400, cols=4).save(output)
    print(f"road_sheet: {len(tiles)} screens in {output}")


if __name__ == "__main__":
    main()
