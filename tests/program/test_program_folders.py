#!/usr/bin/env python3
"""The program run from the folders a learner's machine may hold it in, each a copy of the demo folder:
a name with blanks, Chinese and capitals; a name holding a character whose GBK trail byte is "\\" (乗 is
81 5C); a folder reached through a symbolic link (the program names it by the folder's own path); a path
longer than MAX_PATH; a name whose bytes on disk are GBK, as unpacking an archive made on Windows leaves
it, or neither UTF-8 nor GBK; a name with capitals beside a folder of the same name in small letters (the
program lower-cases whole paths). From each, a new learner signs up and in, opens a sub-menu and goes
back, and exits: the pictures, sounds and menus are found under the folder, its account is written into
its own "zaz" and nothing lands outside it. A message naming a path that long stays on the screen.

Usage: test_program_folders.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import shutil
import sqlite3
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402

NAME, PASSWORD = "张三", "pw"
CLICK_SOUND = "\\menuwav\\default0.wav"
# Ten names of 26 bytes (in GBK) make the folder's path longer than MAX_PATH (260) wherever the scratch root is.
LONG = "/".join(f"很长的文件夹名字 segment {n}" for n in range(10))
# (what the folder is, its path below the scratch root, the name it is entered through or None, a folder
# made beside it or None)
FOLDERS = [
    ("blanks, Chinese and capitals", "home/张三/我的 Software/轻松 学单词", None, None),
    ("a trail byte 0x5C", "乗車 淺/禱籠 乗", None, None),
    ("a link", "real place/程序", "my link", None),
    ("longer than MAX_PATH", LONG, None, None),
    ("a name in GBK bytes", os.fsdecode("软件/".encode() + "轻松 学单词 乗".encode("gbk")), None, None),
    ("capitals beside small letters", "Apps/轻松学单词", None, "apps"),
    ("a name in neither UTF-8 nor GBK", os.fsdecode(b"caf\xe9 x\x80/program"), None, None),
]


def program_form(host: Path) -> str:
    """The program's form of a host folder as its log shows it: the physical path, each name read as UTF-8
    or, where it is not, as the GBK bytes it is, or else with "?" for each byte above ASCII."""
    names = []
    for name in os.fsencode(os.path.realpath(host)).split(b"/")[1:]:
        for decode in (lambda: name.decode("utf-8"), lambda: name.decode("gbk"),
                       lambda: "".join(chr(b) if b < 0x80 else "?" for b in name)):
            try:
                names.append(decode())
                break
            except UnicodeDecodeError:
                pass
    return "\\" + "\\".join(names)


def files_below(folder: Path, leave_out: Path):
    return sorted(str(p.relative_to(folder)) for p in folder.rglob("*")
                  if p.is_file() and leave_out not in p.parents)


class ProgramFolders(unittest.TestCase):
    def test_the_program_runs_from_each_folder_as_from_the_demo_folder(self):
        for label, below, link, beside in FOLDERS:
            with self.subTest(label):
                scratch = Path(tempfile.mkdtemp(prefix="qm-folders-"))
                try:
                    if beside:
                        (scratch / beside).mkdir()
                    self.run_from(scratch, scratch / below, scratch / link if link else None)
                finally:
                    shutil.rmtree(scratch, ignore_errors=True)

    def run_from(self, scratch: Path, folder: Path, link):
        folder.parent.mkdir(parents=True)
        shutil.copytree(run.FOLDER, folder, ignore=run.DATABASE_SIDE_FILES)
        if link:
            link.symlink_to(folder, target_is_directory=True)
        start = link or folder
        home = scratch / "home-folder"
        home.mkdir()
        main_shot = scratch / "main.png"
        script = scratch / "script.txt"
        script.write_text("\n".join([
            *run.sign_up_and_in(NAME, PASSWORD), "wait 300", f"shot {main_shot}",
            "click 230 304",  # the word-browsing tile: its sub-menu
            "wait 300", "click 512 602",  # its back button
            "wait 300", "click 800 618",  # the exit button
            "wait 3000", ""]), encoding="utf-8")
        log_file = scratch / "log.txt"
        env = {**os.environ, "HOME": str(home), "XDG_DATA_HOME": str(scratch / "data")}
        done = run.subprocess.run(
            [str(run.EXECUTABLE), "--headless", "--script", str(script), "--log", str(log_file), "--seed", "1"],
            cwd=start, capture_output=True, timeout=120, env=env)
        stderr = done.stderr.decode("utf-8", "replace")
        log = [line.split("\t")[1:] for line in log_file.read_text(encoding="utf-8").splitlines()]
        self.assertEqual(done.returncode, 0, [stderr, *log[-10:]])
        self.assertNotIn("Sanitizer", stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")

        form = program_form(folder)
        menus = [f[1:] for f in log if f[0] == "menu"]
        self.assertEqual(menus, [[form + "\\menufile.txt", name] for name in ("mainmenu", "browse", "mainmenu")])
        self.assertEqual([f[1] for f in log if f[0] == "sound"], [form + CLICK_SOUND] * 3, "each press plays the click")
        _, _, rows = run.read_png(main_shot)
        page = run.region(rows, 112, 84, 912, 684)
        self.assertGreater(len({p for row in page for p in row}), 100, "the main menu's picture is shown")

        with sqlite3.connect(folder / "zaz" / f"qmuser_{NAME}.mdb") as db:
            self.assertEqual(db.execute("SELECT COUNT(*) FROM userrecord").fetchone()[0], 1, "the sign-in row")
        self.assertEqual(files_below(scratch, folder), ["log.txt", "main.png", "script.txt"],
                         "nothing written outside the program folder")

    def test_a_message_naming_a_long_path_stays_on_the_screen(self):
        scratch = Path(tempfile.mkdtemp(prefix="qm-folders-"))
        try:
            folder = scratch / LONG
            folder.parent.mkdir(parents=True)
            shutil.copytree(run.FOLDER, folder, ignore=run.DATABASE_SIDE_FILES)
            (folder / "menufile.txt").unlink()
            shot = scratch / "box.png"
            script = scratch / "script.txt"
            script.write_text(f"wait-box 10000\nwait 300\nshot {shot}\nanswer OK\nwait 1000\n", encoding="utf-8")
            log_file = scratch / "log.txt"
            done = run.subprocess.run(
                [str(run.EXECUTABLE), "--headless", "--script", str(script), "--log", str(log_file), "--seed", "1"],
                cwd=folder, capture_output=True, timeout=120)
            log = [line.split("\t")[1:] for line in log_file.read_text(encoding="utf-8").splitlines()]
            self.assertEqual(done.returncode, 1, log)
            self.assertEqual([f[1] for f in log if f[0] == "box"],
                             [run.MENU_MESSAGE.format(program_form(folder))], "the whole path is named")
            (_, _, x, y, width, height), = [f for f in log if f[0] == "window"]
            x, y, width, height = int(x), int(y), int(width), int(height)
            self.assertTrue(0 <= x and x + width <= 1024 and 0 <= y and y + height <= 768, (x, y, width, height))
            # Below the title bar the text is drawn in the box, broken into lines.
            _, _, rows = run.read_png(shot)
            dark = [any(sum(p) < 200 for p in row[x:x + width]) for row in rows[y + 20:y + height]]
            lines = sum(1 for n, d in enumerate(dark) if d and (n == 0 or not dark[n - 1]))
            self.assertGreaterEqual(lines, 2, "the text is broken into lines")
        finally:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not run.FOLDER.is_dir():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
