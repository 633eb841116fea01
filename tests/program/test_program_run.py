#!/usr/bin/env python3
"""Runs the built program headless on a copy of the demo program folder with
event scripts and checks its log and exit codes.

Usage: test_program_run.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

EXECUTABLE = Path(sys.argv.pop(1)).resolve()
FOLDER = Path(sys.argv.pop(1)).resolve()
MENU_MESSAGE = "文件{}\\menufile.txt不能打开,请检查光盘是否在光驱内。"


def program_path(host: Path) -> str:
    """A host folder in the program's form ("\\" separators)."""
    return str(host).replace("/", "\\")


class ProgramRun(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="qm-run-"))
        self.folder = self.scratch / "program"
        shutil.copytree(FOLDER, self.folder)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_program(self, script, *extra):
        script_file = self.scratch / "script.txt"
        script_file.write_text(script, encoding="utf-8")
        log_file = self.scratch / "log.txt"
        done = subprocess.run(
            [str(EXECUTABLE), "--headless", "--script", str(script_file), "--log", str(log_file), "--seed", "1",
             *extra],
            cwd=self.folder, capture_output=True, timeout=120)
        log = log_file.read_text(encoding="utf-8").splitlines() if log_file.exists() else []
        fields = [line.split("\t")[1:] for line in log]
        stderr = done.stderr.decode("utf-8", "replace")
        self.assertNotIn("Sanitizer", stderr)
        self.assertNotIn("runtime error", stderr)
        for line in log:
            self.assertRegex(line, r"^\d+\t", "every log line starts with its time")
        return done.returncode, fields, stderr

    def test_start_up_reaches_the_end_of_what_is_built(self):
        code, log, stderr = self.run_program("wait 200\n")
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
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
