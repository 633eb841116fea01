#!/usr/bin/env python3
"""Runs the built program headless through the four-answer test and dictation
from the main menu's cards, and checks what they write into the learner's
database.

Usage: test_lesson_tests.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import sqlite3
import sys
import unittest

import test_program_run as base

# Page point (x, y) is screen (x + 112, y + 84).
def at(x, y):
    return f"{x + 112} {y + 84}"


TESTS_TILE = at(306, 220)
SPELL_TILE = at(494, 220)
FIRST_CARD = at(400, 158)
SELA = at(208, 233)
NEXT_GROUP = at(350, 559)
LESSON_EXIT = at(710, 559)
SUB_MENU_BACK = at(400, 518)
EXIT_BUTTON = at(688, 534)


class LessonTests(unittest.TestCase):
    setUp = base.ProgramRun.setUp
    tearDown = base.ProgramRun.tearDown
    run_program = base.ProgramRun.run_program

    def learner(self):
        return sqlite3.connect(self.folder / "zaz" / "qmuser_演示.mdb")

    def start_from_group(self, size):
        """The learner's review records start empty and the study settings row (which the sign-in copies)
        asks for groups of `size` words."""
        with self.learner() as db:
            db.execute("DELETE FROM LED")
            db.execute("DELETE FROM 遗忘词")
            db.execute("INSERT INTO userrecord (本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 当前位置, 书签, "
                       "添加遗忘词) VALUES ('新课程标准&&Xkb', '按书中顺序', 1, ?, 3709, 1, 0, '', 0)", (size,))

    def records(self):
        with self.learner() as db:
            led = {w: (a, c) for w, a, c in db.execute("SELECT word, aaccount, caccount FROM LED")}
            forgotten = dict(db.execute("SELECT word, fcount FROM 遗忘词"))
        return led, forgotten

    def test_the_meaning_test_always_answered_a_saves_every_word_of_the_group(self):
        size = 6
        self.start_from_group(size)
        answers = [line for _ in range(size) for line in (f"click {SELA}", "wait 900")]
        script = "\n".join([
            *base.DEMO_SIGN_IN,
            f"click {TESTS_TILE}", "wait 500", f"click {FIRST_CARD}", "wait 1500",
            f"shot {self.scratch / 'question.png'}",
            *answers, "wait 300", f"shot {self.scratch / 'finished.png'}",
            f"click {NEXT_GROUP}", "wait 1500",
            f"click {LESSON_EXIT}", "wait 800", f"click {SUB_MENU_BACK}", "wait 500",
            f"click {EXIT_BUTTON}", "wait 3000", ""])
        code, log, stderr = self.run_program(script)
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn(["mode", "6"], log)
        led, forgotten = self.records()
        self.assertEqual(len(led), size, "every asked word has its review record")
        for word, (shown, right) in led.items():
            self.assertEqual(shown, 1, word)
            self.assertEqual(right, 0 if word in forgotten else 1, word)
        self.assertTrue(all(count == 1 for count in forgotten.values()))
        self.assertGreater(len(forgotten), 0, "answering A always is wrong now and then")
        self.assertLess(len(forgotten), size, "and right now and then")

    def test_dictation_typed_wrong_marks_every_word_forgotten(self):
        size = 6
        self.start_from_group(size)
        typed = [line for _ in range(size) for line in ("type qqq", "wait 200", "key RETURN", "wait 1300")]
        script = "\n".join([
            *base.DEMO_SIGN_IN,
            f"click {SPELL_TILE}", "wait 500", f"click {FIRST_CARD}", "wait 1500",
            f"shot {self.scratch / 'dictation.png'}",
            *typed, f"click {NEXT_GROUP}", "wait 1500",
            f"click {LESSON_EXIT}", "wait 800", f"click {SUB_MENU_BACK}", "wait 500",
            f"click {EXIT_BUTTON}", "wait 3000", ""])
        code, log, stderr = self.run_program(script)
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn(["mode", "7"], log)
        led, forgotten = self.records()
        self.assertEqual(len(led), size)
        self.assertEqual(set(forgotten), set(led))
        for word, (shown, right) in led.items():
            self.assertEqual((shown, right), (1, 0), word)
            self.assertEqual(forgotten[word], 1, word)


if __name__ == "__main__":
    unittest.main()
