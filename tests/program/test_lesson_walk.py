#!/usr/bin/env python3
"""A learner's walk through the word-browsing lesson, headless: list browsing
from the main menu (words clicked, one rated, one dragged onto a notebook, the
sentences of a word), leaving it, then word-by-word browsing with two timed
steps and its pages; the learner's database keeps what was done.

Usage: test_lesson_walk.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import sqlite3
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
import test_menu_walk as walk  # noqa: E402  (takes the paths and the shot folder off the command line)

screen = walk.screen


def row(n):
    """The middle of word-list row n (0-based): the list starts at y 129, rows are 20 pixels high."""
    return screen(300, 129 + 10 + 20 * n)


class LessonWalk(unittest.TestCase):
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program
    shot = walk.MenuWalk.shot

    def learner_db(self, name):
        return sqlite3.connect(self.folder / "zaz" / f"qmuser_{name}.mdb")

    def test_both_browsing_kinds_from_the_main_menu(self):
        steps = [
            *run.sign_up_and_in("lina", "pw"), "wait 800",
            f"click {screen(118, 220)}", "wait 400",                  # word browsing
            f"click {screen(400, 178)}", "wait 800",                  # list browsing
            self.shot("01-list"),
            f"click {row(0)}", "wait 400", f"click {row(1)}", "wait 400", f"click {row(2)}", "wait 600",
            self.shot("02-list-sentences"),
            f"click {screen(232, 569)}", "wait 300",                  # AD熟悉 on the third word
            # A press held on the fourth word drags it onto notebook 2.
            f"down {row(3)}", "wait 500", f"move {screen(600, 200)}", "wait 100",
            f"move {screen(759, 188)}", "wait 100", f"up {screen(759, 188)}", "wait 400",
            f"click {screen(644, 32)}", "wait 500", self.shot("03-help"),  # the list page's help
            f"click {screen(400, 560)}", "wait 500",                  # back to the list
            self.shot("03b-back-from-help"),                           # resting on AD无需记
            f"click {screen(736, 32)}", "wait 500",                   # QMTLEXIT
            f"click {screen(400, 298)}", "wait 1000",                 # word by word
            self.shot("04-word"),
            "wait 3200", self.shot("05-word-step"),
            "wait 3000",
            f"click {screen(118, 220)}", "wait 300",                  # pause
            self.shot("06-word-paused"),
            f"click {screen(736, 32)}", "wait 500",                   # QMTLEXIT
            f"click {screen(400, 518)}", "wait 400",                  # RETURN to the main menu
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertEqual([f[1] for f in log if f[0] == "mode"], ["5", "0", "5", "0"])
        clips = [Path(f[1].replace("\\", "/")) for f in log if f[0] == "media" and f[1]]
        cached = [c.name for c in clips if c.parent.name == "listword"]
        self.assertGreaterEqual(len(cached), 3, "word by word speaks the words from the clip cache")

        # The rating button under the pointer on the way back from the help page is drawn, not left out.
        rows = run.read_png((walk.SHOTS or self.scratch) / "03b-back-from-help.png")[2]
        face, gap = rows[84 + 569][112 + 372], rows[84 + 569][112 + 447]  # inside the button; between two
        self.assertGreater(sum(abs(a - b) for a, b in zip(face, gap)), 60, (face, gap))

        db = self.learner_db("lina")
        led = dict(db.execute("SELECT word, degree FROM LED").fetchall())
        self.assertGreaterEqual(len(led), 3, led)
        self.assertIn(4, led.values(), "the rating AD熟悉 is kept")
        notebook = [r[0] for r in db.execute("SELECT word FROM notebook2")]
        self.assertEqual(len(notebook), 1, notebook)
        place = db.execute("SELECT 当前组, 当前位置 FROM userrecord ORDER BY rowid DESC LIMIT 1").fetchone()
        self.assertEqual(place[0], 1)
        self.assertGreaterEqual(place[1], 2, "word by word moved on")


if __name__ == "__main__":
    unittest.main()
