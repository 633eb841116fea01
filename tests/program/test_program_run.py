#!/usr/bin/env python3
"""Runs the built program headless on a copy of the demo program folder with
event scripts and checks its log and exit codes.

Usage: test_program_run.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from pathlib import Path

EXECUTABLE = Path(sys.argv.pop(1)).resolve()
FOLDER = Path(sys.argv.pop(1)).resolve()
MENU_MESSAGE = "文件{}\\menufile.txt不能打开,请检查光盘是否在光驱内。"
# Where the sign-in dialog and the new-user form stand on the 1024 x 768 screen.
SIGN_IN_WINDOW = ["window", "", "198", "150", "640", "480"]
NEW_USER_WINDOW = ["window", "", "362", "249", "300", "270"]
MAIN_WINDOW = ["window", "MAVLEN", "112", "84", "800", "600"]


# A test that reads the built folder's databases in place leaves their side files there for a moment; the
# copies leave them out, so that one vanishing while copied fails nothing.
DATABASE_SIDE_FILES = shutil.ignore_patterns("*-wal", "*-shm", "*-journal")

# The demo account, first in the user list and without a password, signs in;
# it has words due for review, so the reminder comes up and its OK closes it.
DEMO_SIGN_IN_ONLY = ["wait 800", "click-control 1", "wait 800"]
DEMO_SIGN_IN = [*DEMO_SIGN_IN_ONLY, "click-control 1", "wait 300"]
# The due-word reminder on the 1024 x 768 screen.
REMINDER_WINDOW = ["window", "", "282", "224", "460", "320"]


def name_typed(name):
    """Script lines: the user box, preset with the first account of the list (the demo's), emptied and typed
    over with the name."""
    return ["click-control 1027", "wait 300", "key END", *["key BACK"] * 8, "wait 300", f"type {name}"]


def sign_up_and_in(name, password, shots=None):
    """Script lines: at the sign-in, a new account from the typed name and password, then signing in. Each
    step waits a little, so that a loaded machine has drawn and placed what the next step clicks."""
    shot = (lambda key: [f"shot {shots[key]}"] if shots and key in shots else [])
    steps = [*name_typed(name), "click-control 1009", f"type {password}", *shot("sign_in"),
             "click-control 1010",  # the new-user form, name and password preset
             "click-control 1010", f"type {password}", *shot("new_user"),
             "click-control 1", "click-control 1"]
    return ["wait 800", *[line for step in steps for line in (step, "wait 400")]]


def program_path(host: Path) -> str:
    """A host folder in the program's form ("\\" separators)."""
    return str(host).replace("/", "\\")


def ini_section(path: Path, name: str) -> dict:
    """The keys and values of one section of a GBK ini file, such as "mavlen.ini"."""
    section, values = None, {}
    for line in path.read_bytes().decode("gb18030").splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line[1:-1]
        elif section == name and "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


def read_png(path: Path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB PNG, as the program writes them."""
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = previous[i]
            c = previous[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def region(rows, left, top, right, bottom):
    return [row[left:right] for row in rows[top:bottom]]


class ProgramRun(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="qm-run-"))
        self.folder = self.scratch / "program"
        shutil.copytree(FOLDER, self.folder, ignore=DATABASE_SIDE_FILES)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_program(self, script, *extra, env=None):
        script_file = self.scratch / "script.txt"
        script_file.write_text(script, encoding="utf-8")
        log_file = self.scratch / "log.txt"
        done = subprocess.run(
            [str(EXECUTABLE), "--headless", "--script", str(script_file), "--log", str(log_file), "--seed", "1",
             *extra],
            cwd=self.folder, capture_output=True, timeout=120, env=env)
        log = log_file.read_text(encoding="utf-8").splitlines() if log_file.exists() else []
        fields = [line.split("\t")[1:] for line in log]
        stderr = done.stderr.decode("utf-8", "replace")
        self.assertNotIn("Sanitizer", stderr)
        self.assertNotIn("runtime error", stderr)
        for line in log:
            self.assertRegex(line, r"^\d+\t", "every log line starts with its time")
        return done.returncode, fields, stderr

    def test_the_main_menu_shows_its_pages_and_the_exit_button_ends_the_program(self):
        # The window is centred on the 1024 x 768 screen: page point (x, y) is screen (x + 112, y + 84).
        script = "\n".join([
            *sign_up_and_in("tom", "pw"),
            "wait 300", f"shot {self.scratch / 'main.png'}",
            "click 230 304",  # the word-browsing tile: its sub-menu
            "wait 300", f"shot {self.scratch / 'browse.png'}",
            "click 512 602",  # its back button
            "wait 300", f"shot {self.scratch / 'back.png'}",
            "click 800 618",  # the exit button
            "wait 3000", ""])
        code, log, stderr = self.run_program(script)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn(MAIN_WINDOW, log)
        menus = [f[2] for f in log if f[0] == "menu"]
        self.assertEqual(menus, ["mainmenu", "browse", "mainmenu"])
        self.assertEqual(log.count(["message", "0x659", "0", "0"]), 2, "the view logs the private messages it handles")
        menu_file = program_path(self.folder / "menufile.txt")
        self.assertTrue(all(f[1] == menu_file for f in log if f[0] == "menu"))
        clicks = [f for f in log if f[0] == "sound" and f[1].endswith("\\menuwav\\default0.wav")]
        self.assertEqual(len(clicks), 3, "each press plays the click")

        width, height, main = read_png(self.scratch / "main.png")
        self.assertEqual((width, height), (1024, 768))
        page = region(main, 112, 84, 912, 684)
        outside = region(main, 0, 0, 1024, 84)
        self.assertEqual(len({p for row in outside for p in row}), 1, "nothing is drawn outside the window")
        self.assertGreater(len({p for row in page for p in row}), 100, "the main menu picture is shown")
        # Below the title bar (where an animated star plays) the pages are compared.
        body = (112, 84 + 60, 912, 684)
        _, _, browse = read_png(self.scratch / "browse.png")
        _, _, back = read_png(self.scratch / "back.png")
        self.assertNotEqual(region(browse, *body), region(main, *body), "the sub-menu replaced the main menu")
        self.assertEqual(region(back, *body), region(main, *body), "the back button shows the main menu again")

    def user_rows(self, name):
        with sqlite3.connect(self.folder / "zaz" / f"qmuser_{name}.mdb") as db:
            return db.execute("SELECT COUNT(*) FROM userrecord").fetchone()[0]

    def test_a_new_learner_makes_an_account_signs_in_and_signs_in_again_on_the_next_start(self):
        shots = {"sign_in": self.scratch / "sign-in.png", "new_user": self.scratch / "new-user.png"}
        exit_button = ["wait 500", "click 800 618", "wait 3000"]
        code, log, stderr = self.run_program("\n".join([*sign_up_and_in("张三", "pw", shots), *exit_button, ""]))
        self.assertEqual(code, 0, stderr)
        windows = [f for f in log if f[0] == "window"]
        self.assertEqual(windows[0], SIGN_IN_WINDOW, "the sign-in is the first window")
        self.assertIn(NEW_USER_WINDOW, windows)
        self.assertEqual(windows[-1], MAIN_WINDOW, "signed in: the main menu")
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertEqual(self.user_rows("张三"), 1, "the sign-in row")
        width, height, rows = read_png(shots["new_user"])
        self.assertEqual((width, height), (1024, 768))

        # On the second start its name and password sign in.
        code, log, stderr = self.run_program("\n".join(
            ["wait 800", *name_typed("张三"), "wait 300", "click-control 1009", "wait 300", "type pw", "wait 300", "click-control 1", "wait 800",
             *exit_button, ""]))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "window"][-1], MAIN_WINDOW)
        self.assertEqual(self.user_rows("张三"), 2)

        # A password in the wrong letter case gets the prompt screen and no sign-in.
        code, log, stderr = self.run_program(
            "\n".join(["wait 800", *name_typed("张三"), "wait 300", "click-control 1009", "wait 300", "type PW", "wait 300", "click-control 1",
                       "wait 800", ""]))
        self.assertEqual(code, 3, stderr)
        prompts = [f[1] for f in log if f[0] == "menu"]
        self.assertEqual(prompts, [program_path(self.folder / "zaz" / "dlgpwerror.txt")])
        self.assertNotIn(MAIN_WINDOW, log)
        self.assertEqual(self.user_rows("张三"), 2)

    def test_leaving_the_sign_in_ends_the_program_with_0(self):
        code, log, stderr = self.run_program("wait 800\nkey ESCAPE\nwait 2000\n")
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertIn(SIGN_IN_WINDOW, log)
        self.assertNotIn(MAIN_WINDOW, log)

    def test_keys_and_right_clicks_pass_and_the_guide_link_opens_in_its_folder(self):
        # A stand-in desktop opener on the PATH notes its argument and working folder.
        opener_dir = self.scratch / "bin"
        opener_dir.mkdir()
        opened = self.scratch / "opened.txt"
        opener = opener_dir / "xdg-open"
        opener.write_text('#!/bin/sh\nprintf "%s\\n%s\\n" "$1" "$(pwd -P)" > "$QM_OPENED.tmp"\n'
                          'mv "$QM_OPENED.tmp" "$QM_OPENED"\n')
        opener.chmod(0o755)
        env = dict(os.environ, PATH=f"{opener_dir}:{os.environ.get('PATH', '')}", QM_OPENED=str(opened))
        script = "\n".join([
            *sign_up_and_in("tom", "pw"), "wait 300",
            "key RETURN", "wait 100", "key SPACE", "key A", "rclick 400 300", "type hello",
            "wait 300", f"shot {self.scratch / 'main.png'}",
            "click 592 618",  # the guide's link button
            "wait 1500",
            "click 800 618",  # the exit button
            "wait 3000", ""])
        code, log, stderr = self.run_program(script, env=env)
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        guide = self.folder / "docs" / "使用说明.txt"
        self.assertIn(["shell", program_path(guide)], log)
        for _ in range(100):
            if opened.exists():
                break
            time.sleep(0.05)
        target, folder = opened.read_text(encoding="utf-8").splitlines()
        self.assertEqual(Path(target).resolve(), guide.resolve())
        self.assertEqual(Path(folder), (self.folder / "docs").resolve(), "the opener runs in the file's folder")
        self.assertEqual([f[2] for f in log if f[0] == "menu"], ["mainmenu"], "keys and clicks left the menu alone")

    def test_a_guide_link_no_desktop_program_opens_is_said_in_a_message(self):
        # The stand-in opener finds no program for the file, as xdg-open does on a bare desktop: it says so on
        # its error output and exits 3.
        opener_dir = self.scratch / "bin"
        opener_dir.mkdir()
        opener = opener_dir / "xdg-open"
        opener.write_text('#!/bin/sh\necho "xdg-open: no method available for opening \'$1\'" >&2\nexit 3\n')
        opener.chmod(0o755)
        env = dict(os.environ, PATH=f"{opener_dir}:{os.environ.get('PATH', '')}")
        script = "\n".join([*DEMO_SIGN_IN, "click 592 618", "wait-box 3000", "answer OK", "wait 300", ""])
        code, log, stderr = self.run_program(script, env=env)
        guide = self.folder / "docs" / "使用说明.txt"
        self.assertIn(f"文件{program_path(guide)}不能打开.", [f[1] for f in log if f[0] == "box"],
                      "the learner is told, not only the terminal")

    def test_a_script_that_ends_at_the_sign_in_gives_3(self):
        code, log, stderr = self.run_program("wait 200\n")
        self.assertEqual(code, 3, stderr)
        self.assertEqual(log[-1], ["exit", "3"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")

    def test_a_missing_main_menu_file_ends_the_program_with_1(self):
        (self.folder / "menufile.txt").unlink()
        code, log, stderr = self.run_program("wait-box 10000\nanswer OK\nwait 2000\n")
        self.assertEqual(code, 1, stderr)
        boxes = [f for f in log if f[0] == "box"]
        self.assertEqual(len(boxes), 1, log)
        self.assertEqual(boxes[0][1], MENU_MESSAGE.format(program_path(self.folder)))
        self.assertEqual(boxes[0][3], "OK")
        self.assertEqual(log[-1], ["exit", "1"])

    def test_a_script_that_ends_first_gives_3(self):
        (self.folder / "menufile.txt").unlink()
        code, log, stderr = self.run_program("wait-box 10000\nwait 100\n")
        self.assertEqual(code, 3, stderr)
        self.assertEqual(log[-1], ["exit", "3"])

    def test_options_that_cannot_be_used_give_2(self):
        code, _, stderr = self.run_program("wait 10\n", "--seed", "many")
        self.assertEqual(code, 2)
        self.assertIn("--seed", stderr)


if __name__ == "__main__":
    if not EXECUTABLE.exists() or not (FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
