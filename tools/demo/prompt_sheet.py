#!/usr/bin/env python3
"""A sheet of the demo folder's prompt screens as the program shows them: the
real program runs headless on a copy of the program folder, a script walks
to each screen (sign-in prompts, the main menu's help and settings, the
scrolling guides, a page's choice question and its right and wrong
screens), and each shot is cut to the screen's window and laid out with its
title.

Usage: prompt_sheet.py PROGRAM_EXECUTABLE PROGRAM_DIR OUTPUT.png"""

import argparse
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent))

from contact_sheet import lay_out  # noqa: E402

# The main window is centred on the 1024 x 768 screen.
MAIN_X, MAIN_Y = 112, 84


def page(x, y):
    """A point of the 800 x 600 page as a point of the screen."""
    return f"{x + MAIN_X} {y + MAIN_Y}"


def at(origin, x, y):
    """A point of a screen placed at `origin` (screen coordinates)."""
    return f"{origin[0] + x} {origin[1] + y}"


# Where the menu's prompt screens stand: the main window plus their offsets.
HELP = (MAIN_X + 120, MAIN_Y + 70)
SETTINGS = (MAIN_X + 250, MAIN_Y + 150)
GUIDE = (MAIN_X + 100, MAIN_Y + 70, 600, 460)
CHOICE = (MAIN_X + 420, MAIN_Y + 320)


def script(shots):
    """Script lines; `shots` maps a shot's name to (title, crop box or None for the active window)."""
    lines = []

    def shot(name, title, box=None):
        shots[name] = (title, box)
        lines.append(f"{'shot' if box else 'shot-window'} {{{name}}}")

    def close():
        lines.extend(["wait 300", "key ESCAPE", "wait 500"])

    # The sign-in: its help, the question before deleting, an unknown name.
    lines += ["wait 1000", "click-control 1031", "wait 800"]
    shot("signin-help", "登录帮助 zaz/dlghelp.txt")
    close()
    lines += ["click-control 1011", "wait 800"]
    shot("signin-yn", "删除前的确认 zaz/dlgyn.txt")
    close()
    lines += ["click-control 1027", "wait 300", "key END", *["key BACK"] * 8, "wait 300", "type nobody", "wait 300",
              "click-control 1", "wait 800"]
    shot("signin-nouser", "没有这个用户 zaz/dlgnouser.txt")
    close()
    lines += ["click-control 1027", "wait 300", "key END", *["key BACK"] * 8, "wait 300", "type 演示", "wait 300",
              "click-control 1", "wait 1500"]
    # The main menu's modal screens: normal, a button hovered, a switch turned.
    lines += [f"click {page(112, 534)}", "wait 800"]
    shot("help", "使用帮助 DLGTMP_help.txt")
    lines += [f"move {at(HELP, 485, 407)}", "wait 400"]
    shot("help-hover", "使用帮助，指着“关闭”")
    close()
    lines += [f"click {page(272, 534)}", "wait 800"]
    shot("settings", "声音设置 DLGTMP_settings.txt")
    lines += [f"click {at(SETTINGS, 270, 140)}", "move 5 5", "wait 400"]
    shot("settings-off", "声音设置，提示音关掉")
    lines += [f"click {at(SETTINGS, 270, 140)}"]
    close()
    # The scrolling guide: at the top, then part way down; the long guide.
    lines += [f"click {page(682, 388)}", "wait 900"]
    shot("guide", "学习指南 DLGTMP_guide.txt（种类 1）", GUIDE)
    lines += [f"click {at(GUIDE, 572, 432)}", "move 5 5", "wait 400", f"click {at(GUIDE, 572, 432)}", "move 5 5",
              "wait 600"]
    shot("guide-scrolled", "学习指南，向下滚动以后", GUIDE)
    lines += [f"click {at(GUIDE, 485, 31)}", "wait 500", f"click {page(613, 36)}", "wait 500",
              f"click {page(400, 158)}", "wait 900"]
    shot("guide-long", "长指南（种类 2，有滚动区）", GUIDE)
    lines += [f"click {at(GUIDE, 485, 31)}", "wait 500", f"click {page(400, 518)}", "wait 500"]
    # A page's choice question: a wrong answer, then the right one.
    lines += [f"click {page(494, 388)}", "wait 1200"]
    for _ in range(6):
        lines += [f"click {page(355, 565)}", "wait 900"]
    lines += ["wait 1500"]
    shot("choice", "单选题 dlgsselect.txt")
    lines += [f"click {at(CHOICE, 70, 100)}", "move 5 5", "wait 400"]
    shot("choice-a", "单选题，选中 A")
    lines += [f"click {at(CHOICE, 175, 168)}", "wait 900"]
    shot("wrong", "答错了 dlgwrong.txt")
    close()
    lines += ["wait 800", f"click {at(CHOICE, 140, 100)}", "wait 300", f"click {at(CHOICE, 175, 168)}", "wait 900"]
    shot("right", "答对了 dlgcorrect.txt")
    close()
    lines += [f"click {page(715, 565)}", "wait 500", f"click {page(688, 534)}", "wait 3000", ""]
    return lines


def run(program, folder, work):
    shots = {}
    lines = script(shots)
    files = {name: work / f"{name}.png" for name in shots}
    text = "\n".join(lines).format(**{name: str(path) for name, path in files.items()})
    (work / "script.txt").write_text(text, encoding="utf-8")
    copy = work / "program"
    shutil.copytree(folder, copy)
    done = subprocess.run([str(program), "--headless", "--script", str(work / "script.txt"),
                           "--log", str(work / "log.txt"), "--seed", "1"],
                          cwd=copy, capture_output=True, timeout=300)
    failed = [line for line in (work / "log.txt").read_text(encoding="utf-8").splitlines() if "\tscript\t" in line]
    if done.returncode != 0 or failed:
        print("the program ended with", done.returncode, *failed, sep="\n", file=sys.stderr)
    for name, (title, box) in shots.items():
        if not files[name].exists():
            print("no shot of", name, file=sys.stderr)
            continue
        img = Image.open(files[name]).convert("RGB")
        if box:
            x, y, w, h = box
            img = img.crop((x, y, x + w, y + h))
        yield title, img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program", type=Path)
    ap.add_argument("folder", type=Path)
    ap.add_argument("output", type=Path)
    ap.add_argument("--cell", type=int, default=420)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory(prefix="qm_prompts_") as work:
        shots = list(run(args.program.resolve(), args.folder.resolve(), Path(work)))
    lay_out(shots, args.cell).save(args.output)
    print(f"{len(shots)} screens in {args.output}")


if __name__ == "__main__":
    main()
