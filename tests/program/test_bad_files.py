#!/usr/bin/env python3
"""Runs the built program headless on a fresh copy of the demo program folder
with one file broken per row, and checks that each run ends in bounded time
with its message, the expected exit code or a usable page, and the program
folder untouched.

Usage: test_bad_files.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import hashlib
import random
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, List, Optional

EXECUTABLE = Path(sys.argv.pop(1)).resolve()
FOLDER = Path(sys.argv.pop(1)).resolve()
# Side files that a test reading the built folder's databases leaves for a moment are not copied.
DATABASE_SIDE_FILES = shutil.ignore_patterns("*-wal", "*-shm", "*-journal")
# No row may take longer: a run that hangs is killed here and fails its row.
RUN_LIMIT_S = 120
# Page (x, y) of the main menu's exit button: its hit box is 616..760 x 512..556.
EXIT_BUTTON = (688, 534)


def program_path(host: Path) -> str:
    return str(host).replace("/", "\\")


def gbk(text: str) -> bytes:
    return text.encode("gbk")


def replace_in_menu(folder: Path, old: str, new: str):
    menu = folder / "menufile.txt"
    data = menu.read_bytes()
    assert gbk(old) in data, old
    menu.write_bytes(data.replace(gbk(old), gbk(new), 1))


def make_fifo(folder: Path, name: str):
    (folder / name).unlink()
    os.mkfifo(folder / name)


def write_wide_bmp(path: Path, width: int, height: int):
    """A 24-bit BMP of vertical stripes, written row by row."""
    stride = (width * 3 + 3) & ~3
    row = bytes((x * 7) & 0xFF for x in range(width * 3)) + b"\0" * (stride - width * 3)
    with path.open("wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 54 + stride * height, 0, 0, 54))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height, 2835, 2835, 0, 0))
        for _ in range(height):
            out.write(row)


def huge_background_with_effect(effect: int):
    def breaks(folder: Path):
        write_wide_bmp(folder / "skin" / "main.bmp", 16384, 1024)
        replace_in_menu(folder, "backbmpfile{\\skin\\main.bmp,0,0,0,", f"backbmpfile{{\\skin\\main.bmp,0,0,{effect},")
    return breaks


def random_menu_file(folder: Path):
    (folder / "menufile.txt").write_bytes(random.Random(7).randbytes(20000))


def one_long_name_message(test, _log, stderr):
    test.assertLessEqual(stderr.count(">32"), 1, "a malformed menu file is reported once per read")


def no_main_background(folder: Path):
    for name in ("main.bmp", "main.jpg"):
        if (folder / "skin" / name).exists():
            (folder / "skin" / name).unlink()


def screen_point(window, page_point):
    """Screen point of a page point, from the log's window line ("window", name, x, y, w, h)."""
    return int(window[2]) + page_point[0], int(window[3]) + page_point[1]


# The demo account, first in the list and without a password, signs in and
# closes the reminder of its due words.
SIGN_IN = "wait 800\nclick-control 1\nwait 800\nclick-control 1\nwait 300\n"


def account_file(name: str) -> bool:
    """The user list and the learners' databases change with every sign-in."""
    name = name.replace("\\", "/")
    return name.startswith("zaz/userrec.mdb") or name.startswith("zaz/qmuser_")


@dataclass
class Row:
    name: str
    breaks: Callable[[Path], None]
    code: int
    stderr: List[str] = field(default_factory=list)  # texts stderr must hold
    script: str = SIGN_IN + "wait 500\n"  # the default for rows that end on a usable page
    menus: Optional[List[str]] = None  # menu pages the log must report, in order
    headless: bool = True
    env: dict = field(default_factory=dict)
    run_in_deleted_folder: bool = False
    # A callable (test, log fields, stderr) for what a row checks beyond the above.
    check: Optional[Callable] = None


def exit_button_reachable(test, log, _stderr):
    windows = [f for f in log if f[0] == "window" and f[1] == "MAVLEN"]
    test.assertEqual(len(windows), 1, log)
    width, height = int(windows[0][4]), int(windows[0][5])
    test.assertGreaterEqual(width, 760, "the exit button's right edge lies in the window")
    test.assertGreaterEqual(height, 556, "the exit button's bottom edge lies in the window")


# Rows that end on a message: the box takes its default, and the program ends
# long before the script would.
ENDS_ON_A_BOX = "wait-box 20000\nanswer OK\nwait 20000\n"

ROWS = [
    Row("a pipe named menufile.txt is a menu file that cannot be opened",
        lambda f: make_fifo(f, "menufile.txt"), code=1,
        script=ENDS_ON_A_BOX, stderr=["menufile.txt不能打开"]),
    Row("a pipe named mavlen.ini gives the default settings",
        lambda f: make_fifo(f, "mavlen.ini"), code=3, menus=["mainmenu"]),
    Row("without program data a headless start says why on stderr",
        lambda f: [p.unlink() for p in f.iterdir() if p.is_file()], code=1,
        script=ENDS_ON_A_BOX, stderr=["menufile.txt不能打开"]),
    Row("a display driver that shows nothing runs headless and says so",
        lambda f: None, code=3, headless=False, menus=["mainmenu"],
        env={"SDL_VIDEODRIVER": "offscreen", "DISPLAY": None, "WAYLAND_DISPLAY": None},
        stderr=["no display: running headless"]),
    Row("a page turn over a 16384-pixel background ends within the effect's bound",
        huge_background_with_effect(4), code=3, menus=["mainmenu"]),
    Row("two pages turned over a 16384-pixel background end within the effect's bound",
        huge_background_with_effect(13), code=3, menus=["mainmenu"]),
    Row("without its background the main page keeps every button inside the window",
        no_main_background, code=0, menus=["mainmenu"], check=exit_button_reachable,
        script=SIGN_IN + "wait 500\nclick-exit\nwait 3000\n"),
    Row("20 KB of random bytes as menufile.txt end with one message and no page",
        random_menu_file, code=1, script=ENDS_ON_A_BOX, menus=[], check=one_long_name_message),
    Row("a tile naming a missing menu leaves the learner on the page the click came from",
        lambda f: replace_in_menu(f, "196,290,browse}", "196,290,nosuchmenu}"), code=3, menus=["mainmenu"],
        stderr=["没找到匹配的菜单名:nosuchmenu"], script=SIGN_IN + "wait 500\nclick 230 300\nwait 800\n"),
    Row("a current folder deleted before start is refused with a message",
        lambda f: None, code=1, run_in_deleted_folder=True,
        script=ENDS_ON_A_BOX, stderr=["当前文件夹已被删除或不能读取"]),
]


def snapshot(folder: Path):
    """Every file of the folder with its size and a digest of its bytes."""
    state = {}
    for path in sorted(folder.rglob("*")):
        if account_file(str(path.relative_to(folder))):
            continue
        if path.is_file() and not path.is_symlink():
            state[str(path.relative_to(folder))] = (path.stat().st_size, hashlib.sha1(path.read_bytes()).hexdigest())
        elif not path.is_dir():
            state[str(path.relative_to(folder))] = "special"
    return state


class BadFiles(unittest.TestCase):
    def run_row(self, row: Row, scratch: Path):
        folder = scratch / "program"
        shutil.copytree(FOLDER, folder, ignore=DATABASE_SIDE_FILES)
        row.breaks(folder)
        before = snapshot(folder)

        script = row.script
        if "click-exit" in script:
            script = script.replace("click-exit\n", "")  # filled in from the window line below
        log_file = scratch / "log.txt"
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = str(scratch / "config")
        env["XDG_DATA_HOME"] = str(scratch / "data")
        for key, value in row.env.items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value

        def run(script_text):
            script_file = scratch / "script.txt"
            script_file.write_text(script_text, encoding="utf-8")
            args = [str(EXECUTABLE), "--script", str(script_file), "--log", str(log_file), "--seed", "1"]
            if row.headless:
                args.insert(1, "--headless")
            cwd = folder
            if row.run_in_deleted_folder:
                gone = scratch / "gone"
                gone.mkdir()
                args = ["sh", "-c", 'cd "$1" && rmdir "$1" && shift && exec "$@"', "sh", str(gone)] + args
                cwd = scratch
            started = time.monotonic()
            done = subprocess.run(args, cwd=cwd, env=env, capture_output=True, timeout=RUN_LIMIT_S)
            log = log_file.read_text(encoding="utf-8").splitlines() if log_file.exists() else []
            return done, [line.split("\t")[1:] for line in log], time.monotonic() - started

        if "click-exit" in row.script:
            # Learn where the window lies, then click its exit button.
            _, log, _ = run(SIGN_IN + "wait 300\n")
            windows = [f for f in log if f[0] == "window" and f[1] == "MAVLEN"]
            self.assertTrue(windows, log)
            x, y = screen_point(windows[0], EXIT_BUTTON)
            script = row.script.replace("click-exit\n", f"click {x} {y}\n")
        done, log, _seconds = run(script)
        stderr = done.stderr.decode("utf-8", "replace")
        self.assertNotIn("Sanitizer", stderr)
        self.assertNotIn("runtime error", stderr)
        self.assertEqual(done.returncode, row.code, stderr)
        for text in row.stderr:
            self.assertIn(text, stderr)
        if row.menus is not None:
            self.assertEqual([f[2] for f in log if f[0] == "menu"], row.menus, log)
        if row.check:
            row.check(self, log, stderr)
        self.assertEqual(snapshot(folder), before, "no file of the program folder changed")

    def test_each_broken_file_ends_in_bounded_time_with_its_message(self):
        for row in ROWS:
            with self.subTest(row.name):
                scratch = Path(tempfile.mkdtemp(prefix="qm-bad-"))
                try:
                    self.run_row(row, scratch)
                finally:
                    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    if not EXECUTABLE.exists() or not (FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
