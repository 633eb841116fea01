#!/usr/bin/env python3
"""A learner's walk through the word-browsing lesson, headless: list browsing
from the main menu (words clicked, one rated, one dragged onto a notebook, the
sentences of a word), leaving it, then word-by-word browsing with two timed
steps and its pages; the learner's database keeps what was done. Then the
word-by-word card of the demo learner, word after word by every command that
changes the word: each card shows its own word and meaning and nothing of the
word before, and the progress strip follows.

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


# The word-by-word page's buttons, and the speed box's arrow and its first entry (one second a word).
PREVIOUS, NEXT, PLAY, PAUSE, STOP = (f"click {screen(x, y)}" for x, y in ((50, 181), (119, 181), (50, 219),
                                                                        (119, 219), (50, 257)))
PREVIOUS_GROUP, NEXT_GROUP = f"click {screen(50, 295)}", f"click {screen(119, 295)}"
SPEED_ARROW, ONE_SECOND = f"click {screen(133, 330)}", f"click {screen(110, 350)}"
MEANING_RECALL = f"click {screen(223, 82)}"
# On the screen: the word card's client area, and in it the word's and the meaning's lines; the row of
# the progress strip.
CARD = (291, 215, 796, 357)
WORD_LINE = (311, 227, 780, 273)
MEANING_LINE = (311, 307, 780, 349)
PROGRESS_ROW = (306, 516, 798, 517)


def inked(rows, box):
    """How many pixels of a box differ from its most frequent colour (its ground)."""
    pixels = [p for line in run.region(rows, *box) for p in line]
    ground = max(set(pixels), key=pixels.count)
    return sum(1 for p in pixels if sum(abs(a - b) for a, b in zip(p, ground)) > 120)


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

    def test_each_word_by_word_card_shows_its_word_and_nothing_of_the_word_before(self):
        # (shot, command before it): the first word as the lesson starts, then the words while paused.
        shots = [("01-first", None), ("02-next", NEXT), ("03-next", NEXT), ("04-previous", PREVIOUS),
                 ("05-stop", STOP), ("06-next-group", NEXT_GROUP), ("07-previous-group", PREVIOUS_GROUP)]
        steps = [*run.DEMO_SIGN_IN_ONLY, "click-control 1", "wait 600", "key ESCAPE", "wait 400",
                 f"click {screen(118, 220)}", "wait 800", f"click {screen(400, 256)}", "wait 1000"]
        for name, command in shots:
            if command:
                steps += [command, "wait 900"]
            steps.append(self.shot(name))
            if command in (None, NEXT_GROUP, PREVIOUS_GROUP):
                steps += [PAUSE, "wait 200"]  # a group change plays on: held, so that the timer steps nothing
        # Played again at one second a word: the timer steps a few words; held, the shown word is reached
        # once more from the word before it.
        steps += [SPEED_ARROW, "wait 400", ONE_SECOND, "wait 300", PLAY, "wait 4500", PAUSE, "wait 900",
                  self.shot("08-played"), PREVIOUS, "wait 900", NEXT, "wait 900", self.shot("09-played-again"),
                  # Meaning recall: the next word alone, its meaning a moment later.
                  MEANING_RECALL, "wait 300", NEXT, "wait 400", self.shot("10-recall-word"), "wait 2600",
                  self.shot("11-recall-meaning"),
                  f"click {screen(736, 32)}", "wait 500", f"click {screen(400, 518)}", "wait 400",
                  f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertEqual([f for f in log if f[0] == "script"], [], "every step could be carried out")

        # The `word` lines: one for each word the card shows.
        words = [f[1] for f in log if f[0] == "word"]
        self.assertGreaterEqual(len(words), 10, words)
        first, second, third = words[:3]
        self.assertEqual(len({first, second, third}), 3, words)
        self.assertEqual(words[3:7], [second, first, words[5], first], "前一个, 停止, 下一组 and 上一组")
        self.assertNotIn(words[5], (first, second, third), "下一组 shows the next group's first word")
        spoken = [Path(f[1].replace("\\", "/")).stem for f in log if f[0] == "media" and "\\listword\\" in f[1]]
        self.assertEqual(spoken[0], first, "the first card's word is the one spoken")
        played = words[7:-3]  # stepped by the timer after 播放
        self.assertGreaterEqual(len(played), 2, words)
        self.assertEqual(words[-2], played[-1], "后一个 comes back to the word the timer showed last")

        cards = {name: run.read_png(Path(self.shot(name)[5:]))[2] for name in
                 [n for n, _ in shots] + ["08-played", "09-played-again"]}
        for name, rows in cards.items():
            with self.subTest(card=name):
                self.assertGreater(inked(rows, WORD_LINE), 100, "the card shows its word")
                self.assertGreater(inked(rows, MEANING_LINE), 50, "the card shows its meaning")
        # A word's card is the same whichever word came before it: nothing of an earlier word is left.
        for a, b in (("01-first", "05-stop"), ("01-first", "07-previous-group"), ("02-next", "04-previous"),
                     ("08-played", "09-played-again")):
            with self.subTest(word=(a, b)):
                self.assertEqual(run.region(cards[a], *CARD), run.region(cards[b], *CARD))
        self.assertNotEqual(run.region(cards["01-first"], *MEANING_LINE), run.region(cards["02-next"], *MEANING_LINE))
        recalled = {name: run.read_png(Path(self.shot(name)[5:]))[2] for name in ("10-recall-word", "11-recall-meaning")}
        self.assertGreater(inked(recalled["10-recall-word"], WORD_LINE), 100, "meaning recall shows the word first")
        self.assertEqual(inked(recalled["10-recall-word"], MEANING_LINE), 0, "and holds its meaning back")
        self.assertEqual(run.region(recalled["10-recall-word"], *WORD_LINE),
                         run.region(recalled["11-recall-meaning"], *WORD_LINE))
        self.assertGreater(inked(recalled["11-recall-meaning"], MEANING_LINE), 50, "then shows the meaning")
        # The progress strip follows the word, forth and back.
        progress = {name: inked(rows, PROGRESS_ROW) for name, rows in cards.items()}
        self.assertLess(progress["01-first"], progress["02-next"])
        self.assertLess(progress["02-next"], progress["03-next"])
        self.assertEqual(progress["04-previous"], progress["02-next"])
        self.assertEqual(progress["05-stop"], progress["01-first"])


if __name__ == "__main__":
    unittest.main()
