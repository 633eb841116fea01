#!/usr/bin/env python3
"""Nothing saved is lost on a kill: a new learner chooses a book, takes the
meaning test of a group and moves on to the next group, which saves the
group's results; the program is killed (SIGKILL) the moment its log says so.
Started again, the learner signs in, and the results are in the learner's
database, whose files, like the user list and the word library, pass their
integrity checks.

Usage: test_killed_after_saving.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)
from learner_road import (BOOKS, EXIT, FIRST_CARD, OK, OPTIONS, SUB_MENU_BACK, TESTS, book_words,  # noqa: E402
                          integrity, learner_rows, paced, screen, signed_in)

NAME, PASSWORD, GROUP = "王芳", "kill", 4
NEXT_GROUP = f"click {screen(350, 559)}"


class KilledAfterSaving(unittest.TestCase):
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program

    def run_until_saved(self, script):
        """Runs the script and kills the program as soon as its log has a `saved` line; the log's lines."""
        script_file, log_file = self.scratch / "killed.txt", self.scratch / "killed.log"
        script_file.write_text(script, encoding="utf-8")
        program = subprocess.Popen(
            [str(run.EXECUTABLE), "--headless", "--script", str(script_file), "--log", str(log_file), "--seed", "1"],
            cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        saved = False
        try:
            deadline = time.monotonic() + 90
            while not saved and time.monotonic() < deadline and program.poll() is None:
                saved = log_file.exists() and "\tsaved\t" in log_file.read_text(encoding="utf-8")
                if not saved:
                    time.sleep(0.01)
        finally:
            if program.poll() is None:
                os.kill(program.pid, signal.SIGKILL)
            program.wait(timeout=30)
        self.assertTrue(saved, "the log said the group was saved while the program ran")
        self.assertEqual(program.returncode, -signal.SIGKILL, "killed, not ended")
        return [line.split("\t")[1:] for line in log_file.read_text(encoding="utf-8").splitlines()]

    def test_a_group_saved_just_before_a_kill_is_there_on_the_next_start(self):
        killed = self.run_until_saved("\n".join([
            *run.sign_up_and_in(NAME, PASSWORD), "wait 500",
            *paced(BOOKS, "wait 300", "click 300 474", "click 560 202",  # 上海《英语》 第1册
                   "click-control 1018", "key END", "key BACK", "key BACK", f"type {GROUP}",
                   f"click-control {OK}", "wait 300"),
            *paced(TESTS, FIRST_CARD, "wait 1000"),
            *[line for _ in range(GROUP) for line in (OPTIONS["A"], "wait 900")],
            NEXT_GROUP, "wait 10000",
            # Not reached once the kill comes: had it not come, the program would end here.
            EXIT, "wait 3000", ""]))
        kinds = [f[0] for f in killed]
        self.assertIn("saved", kinds)
        self.assertNotIn("exit", kinds, "the program had no chance to end")

        code, log, stderr = self.run_program("\n".join([
            *signed_in(NAME, PASSWORD), *paced(TESTS, SUB_MENU_BACK), EXIT, "wait 3000", ""]))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "the databases open without a word")
        self.assertEqual(integrity(self.folder, NAME), {"qmuser_王芳.mdb": [("ok",)], "userrec.mdb": [("ok",)],
                                                        "wordlib.mdb": [("ok",)]})

        group = [w for w, _, _ in book_words(self.folder, "Shyy1")[:GROUP]]
        led = {w: (shown, right) for w, shown, right in learner_rows(
            self.folder, NAME, "SELECT word, aaccount, caccount FROM LED")}
        forgotten = dict(learner_rows(self.folder, NAME, "SELECT word, fcount FROM 遗忘词"))
        self.assertEqual(sorted(led), sorted(group), "the saved group's review records")
        self.assertEqual(sorted(forgotten), sorted(w for w, (_, right) in led.items() if right == 0),
                         "the words answered wrong are the forgotten words")
        self.assertTrue(all(shown == 1 for shown, _ in led.values()), led)
        self.assertTrue(all(count == 1 for count in forgotten.values()), forgotten)
        self.assertEqual(len(learner_rows(self.folder, NAME, "SELECT * FROM userrecord")), 2,
                         "the first sign-in and this one")


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
