#!/usr/bin/env python3
"""A new learner's day through the real program headless, on a fresh copy of
the demo folder, as four starts of the program: in the morning an account
with a password, a word book and a study order, one group browsed as a list
and word by word and a word dragged onto a notebook; then the four-answer
test with one wrong answer, dictation and spelling of that group; in the
evening the review of the day's words, the notebook, the group's sounds
exported as MP3 with LRC and a sound switch; the next day the reminder, and
the study choice, the review records and the notebook found as they were
left. Each start is judged by its log, and the day by the rows of the
learner's database and the bytes of the exported files.

Every screen of the day is shot in order into the shot folder (a scratch
folder when none is given); `make road` lays them out on one sheet.

Usage: test_learners_day.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import os
import re
import shutil
import sqlite3
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
import test_menu_walk as walk  # noqa: E402  (takes the paths and the shot folder off the command line)
from learner_road import (BOOKS, BROWSING_EXIT, CANCEL, CUE_SWITCH, DRILL_EXIT, EXIT, FIRST_CARD,  # noqa: E402
                          LIST_BROWSING, NEXT_WORD, NOTEBOOK1_CARD, NOTEBOOK1_TARGET, NOTEBOOKS, OK, OPTIONS,
                          RATED_VAGUE, REVIEW, SECOND_CARD, SETTINGS_DONE, SOUND_SETTINGS, SPELLING, SUB_MENU_BACK,
                          TESTS, TO_WORD_BY_WORD, TOMP3, WORD_BROWSING, book_words, drag, learner_rows, list_row,
                          paced, signed_in, signed_up, word_clip)

NAME, PASSWORD = "李明", "day1"
if walk.SHOTS:
    walk.SHOTS = walk.SHOTS.resolve()  # the program runs in its own folder
LED_COLUMNS = ["ID", "word", "symbol", "meaning", "bookname", "aaccount", "caccount", "degree", "time0", "time1",
               "time2", "time3", "time4", "time5", "time6", "time7", "nexttime"]
BOOK, BOOK_TABLE, ORDER, GROUP = "上海《英语》 第1册", "Shyy1", "按书中顺序", 3


def lines_of(log, kind):
    return [f[1:] for f in log if f[0] == kind]


def after_mode(log, mode, kind):
    """The `kind` lines of the log while the lesson of `mode` ran."""
    lines, inside = [], False
    for f in log:
        if f[0] == "mode":
            inside = f[1] == mode
        elif inside and f[0] == kind:
            lines.append(f[1:])
    return lines


class LearnersDay(walk.ScreenRun):
    def setUp(self):
        super().setUp()
        if walk.SHOTS:  # the day's screens, and no others, on the sheet
            walk.SHOTS.mkdir(parents=True, exist_ok=True)
            for old in walk.SHOTS.glob("*.png"):
                old.unlink()
        self.export = self.scratch / "home"  # where the folder browser starts
        self.export.mkdir()

    def rows(self, sql, *args):
        return learner_rows(self.folder, NAME, sql, *args)

    def day_run(self, lines, code=0):
        env = {**os.environ, "HOME": str(self.export), "XDG_DATA_HOME": str(self.scratch / "data")}
        code_seen, log, stderr = self.run_program("\n".join([*lines, ""]), env=env)
        self.assertEqual(code_seen, code, [stderr, *log[-20:]])
        self.assertEqual(lines_of(log, "script"), [], "every script step could be carried out")
        return log

    def kept_state(self):
        """What the next start must find: the study choice, its index, the review records, the forgotten words
        and the notebooks."""
        choice = "本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组, 添加遗忘词"
        return {
            "choice": self.rows(f"SELECT {choice} FROM userrecord ORDER BY rowid DESC LIMIT 1"),
            "userindex": self.rows("SELECT ID, SID FROM userindex ORDER BY rowid"),
            "userindex2": self.rows("SELECT ID, SID FROM userindex2 ORDER BY rowid"),
            "LED": self.rows("SELECT * FROM LED ORDER BY ID"),
            "遗忘词": self.rows("SELECT * FROM 遗忘词 ORDER BY rowid"),
            **{f"notebook{n}": self.rows(f"SELECT * FROM notebook{n} ORDER BY rowid") for n in range(1, 9)},
        }

    def test_a_new_learners_day_is_all_there_on_the_next_start(self):
        words = book_words(self.folder, BOOK_TABLE)
        group = words[:GROUP]
        group_words = [w for w, _, _ in group]
        meaning = {w: m for w, m, _ in words}

        dragged, studied = self.morning(group_words)
        wrong = self.take_tests(group_words, meaning, studied)
        self.evening(group, wrong)
        self.next_day(dragged)

    def morning(self, group_words):
        """An account, a book and its order, one group as a list and word by word, a word onto notebook 1."""
        log = self.day_run([
            *signed_up(NAME, PASSWORD, {"sign_in": [self.shot("01-sign-in")], "new_user": [self.shot("02-new-user")]}),
            self.shot("03-main-menu"),
            *paced(BOOKS, "wait 200"), self.shot("04-book-choice"),
            *paced("click 300 474",  # the series 上海《英语》
                   "click 560 202",  # its first book
                   "click-control 1018", "key END", "key BACK", "key BACK", f"type {GROUP}"),  # words a group
            self.shot("05-book-chosen"),
            *paced(f"click-control {OK}", WORD_BROWSING), self.shot("06-browsing-menu"),
            *paced(LIST_BROWSING, "wait 300"), self.shot("07-list"),
            *paced(f"click {list_row(0)}"), self.shot("08-list-word-heard"),
            *drag(list_row(1), NOTEBOOK1_TARGET), self.shot("09-word-dragged"),
            *paced(TO_WORD_BY_WORD, "wait 500"), self.shot("10-word-by-word"),
            *paced(NEXT_WORD, "wait 300"), self.shot("11-word-by-word-next"),
            *paced(BROWSING_EXIT, SUB_MENU_BACK), EXIT, "wait 3000"])
        self.assertEqual(lines_of(log, "box"), [], "no message on the way")
        self.assertEqual(log[-1], ["exit", "0"])
        windows = lines_of(log, "window")
        self.assertEqual([w[1:] for w in windows[:3]], [run.SIGN_IN_WINDOW[2:], run.NEW_USER_WINDOW[2:],
                                                         run.MAIN_WINDOW[2:]], "sign-in, new user, main menu")
        self.assertNotIn(run.REMINDER_WINDOW[1:], windows, "a new learner has nothing due")
        self.assertEqual(lines_of(log, "mode"), [["5"], ["0"]])
        self.assertEqual(lines_of(log, "word")[0], [group_words[0]], "the clicked word is spoken")
        stepped = [Path(m[0].replace("\\", "/")).stem for m in after_mode(log, "5", "media")
                   if "\\listword\\" in m[0]]
        self.assertGreaterEqual(len(stepped), 2, "word by word speaks each word it shows")
        self.assertTrue(set(stepped) <= set(group_words), stepped)

        (user, coded), = run_rows(self.folder, "SELECT username, password FROM qmusers WHERE username = ?", NAME)
        self.assertEqual(len(coded), 32, "the password is kept in its coded form")
        self.assertNotIn(PASSWORD, coded)
        self.assertEqual(self.rows("SELECT 本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组 FROM userrecord")[-1],
                         (f"{BOOK}&&{BOOK_TABLE}", ORDER, 1, GROUP, 180, 1))
        self.assertEqual(self.rows("SELECT ID, SID FROM userindex ORDER BY rowid"),
                         [(n, n) for n in range(1, 181)], "the book's words in book order")
        studied = [r[0] for r in self.rows("SELECT word FROM LED ORDER BY ID")]
        self.assertEqual(studied[:1], group_words[:1], "the clicked word is studied first")
        self.assertTrue(set(studied) <= set(group_words) and len(set(studied)) == len(studied), studied)
        dragged = group_words[1]
        notebook = self.rows("SELECT ID, word, meaning, symbol, bookname FROM notebook1")
        words = {w: (m, s) for w, m, s in book_words(self.folder, BOOK_TABLE)[:GROUP]}
        self.assertEqual(notebook, [(1, dragged, *words[dragged], BOOK)])
        return dragged, studied

    def drill_script(self, answers, dictated, letters, shown=True):
        """The second start: the meaning test answered with `answers`, dictation typed with `dictated`, the
        missing-letter drill keyed with `letters`. Shown, each answer is given time to be judged and drawn
        and the screens are shot; else the answers come as soon as the lessons take them."""
        shot = self.shot if shown else (lambda name: "wait 0")
        # Shown, the test page's texts have come in with their effects before the shot.
        page, judged, dictated_judged = (2500, 900, 1100) if shown else (600, 300, 300)
        return [
            *signed_in(NAME, PASSWORD),
            *paced(TESTS), shot("12-tests-menu"),
            *paced(FIRST_CARD, f"wait {page}"), shot("13-meaning-test"),
            *paced(*[OPTIONS[letter] for letter in answers], pause=judged),
            shot("14-meaning-test-done"),
            *paced(DRILL_EXIT, SUB_MENU_BACK, SPELLING), shot("15-spelling-menu"),
            *paced(FIRST_CARD, "wait 600"), shot("16-dictation"),
            *[line for word in dictated for line in (f"type {word}", "key RETURN", f"wait {dictated_judged}")],
            shot("17-dictation-done"),
            # The drill takes one key a second, counted from its start: a key sooner is not taken.
            *paced(DRILL_EXIT, SECOND_CARD, "wait 1200"), shot("18-missing-letter"),
            *[line for letter in letters for line in (f"type {letter}", "wait 1400")],
            shot("19-missing-letter-done"),
            *paced(DRILL_EXIT, SUB_MENU_BACK), EXIT, "wait 3000"]

    def take_tests(self, group_words, meaning, studied):
        """The test, dictation and spelling of the group, every answer right but one in the meaning test.
        The questions come in an order and with option places of their own, the same on every start with the
        same seed and input; a first run on a copy shows them."""
        probe = self.scratch / "probe"
        shutil.copytree(self.folder, probe, ignore=run.DATABASE_SIDE_FILES)
        real, self.folder = self.folder, probe
        try:
            log = self.day_run(self.drill_script("A" * GROUP, ["qqq"] * GROUP, "q" * GROUP, shown=False))
        finally:
            self.folder = real
        questions = after_mode(log, "6", "question")
        dictated = [w[0] for w in after_mode(log, "7", "word")]
        blanked = [q[0] for q in after_mode(log, "8", "question")]
        self.assertEqual(len(questions), GROUP, log)
        self.assertEqual(sorted(dictated), sorted(group_words), "dictation speaks every word of the group once")
        # The second word's meaning is mistaken, and then its spelling in both drills: it is the one word
        # left in the forgotten words.
        wrong = questions[1][0]
        answers = ["ABCD"[q[1:].index(meaning[q[0]])] for q in questions]
        answers[1] = "B" if answers[1] == "A" else "A"
        spelled = [spelled_word(pattern, group_words) for pattern in blanked]
        self.assertEqual(sorted(spelled), sorted(group_words), "the drill blanks a letter of every word")
        letters = [word[pattern.index("_")] for pattern, word in zip(blanked, spelled)]
        letters[spelled.index(wrong)] = "z" if letters[spelled.index(wrong)] == "q" else "q"
        dictated = ["qqq" if word == wrong else word for word in dictated]

        log = self.day_run(self.drill_script(answers, dictated, letters))
        self.assertEqual(lines_of(log, "box"), [], "no message on the way")
        self.assertEqual(after_mode(log, "6", "question"), questions, "the same questions as on the first run")
        self.assertEqual(lines_of(log, "mode"), [["6"], ["0"], ["7"], ["0"], ["8"], ["0"]])
        self.assertEqual(len(lines_of(log, "saved")), 3, "each lesson saved the group on leaving")

        # A record made by browsing counts no answers, and a first study only rates records it finds; the
        # meaning test makes the others, each shown once and right but for the wrong word.
        led = {r[0]: r[1:] for r in self.rows("SELECT word, aaccount, caccount FROM LED")}
        self.assertEqual(led, {w: (0, 0) if w in studied else (1, int(w != wrong)) for w in group_words})
        self.assertEqual(self.rows("SELECT word, meaning, fcount FROM 遗忘词"), [(wrong, meaning[wrong], 3)],
                         "the one word answered wrong three times is the one forgotten word")
        return wrong

    def evening(self, group, wrong):
        """The review of the day's words, where the wrong word is rated; notebook 1; the group's sounds as MP3
        and LRC; the cue sounds off."""
        words = [w for w, _, _ in group]
        before = self.rows("SELECT * FROM LED ORDER BY ID")
        log = self.day_run([
            *signed_in(NAME, PASSWORD),
            REVIEW, "wait-box 3000", "wait 300", self.shot("20-review-nothing-due"),
            "answer OK", "wait 300",  # nothing is due yet: the box says so
            *paced("click-control 1045",  # the words studied today
                   "click-control 1016", "key DOWN", "key DOWN", "key DOWN", "key RETURN"),  # 随机 -> 按字典升序
            self.shot("21-review-today"),
            *paced(f"click-control {OK}", "wait 500", f"click {list_row(sorted(words).index(wrong))}", RATED_VAGUE),
            self.shot("22-review-lesson"),
            *paced(BROWSING_EXIT, NOTEBOOKS, NOTEBOOK1_CARD, "wait 200"), self.shot("23-notebook"),
            *paced(f"click-control {CANCEL}", SUB_MENU_BACK),
            *paced(WORD_BROWSING, LIST_BROWSING, "wait 300", TOMP3, "wait 200"), self.shot("24-export-folder"),
            *paced(f"click-control {OK}", "wait 200"), self.shot("25-export-settings"),
            *paced(f"click-control {OK}", "wait 1500"),
            *paced(BROWSING_EXIT, SUB_MENU_BACK),
            *paced(SOUND_SETTINGS, "wait 200", CUE_SWITCH), self.shot("26-sound-settings"),
            *paced(SETTINGS_DONE, WORD_BROWSING, SUB_MENU_BACK), EXIT, "wait 3000"])
        boxes = lines_of(log, "box")
        self.assertEqual(boxes, [["用户没有需要复习的记录。", "提示", "OK"]], "only the box of nothing due")
        self.assertEqual(lines_of(log, "mode"), [["5"], ["0"], ["5"], ["0"]], "the review lesson, then browsing")
        self.assertIn("请稍候", [w[0] for w in lines_of(log, "window")], "the export's please-wait window")

        by_word = sorted(before, key=lambda r: r[1])
        self.assertEqual(self.rows("SELECT ID, SID FROM userindex2 ORDER BY rowid"),
                         [(n, r[0]) for n, r in enumerate(by_word, 1)], "the day's records in dictionary order")
        ebhs = run.ini_section(self.folder / "mavlen.ini", "EBHS")
        self.assertEqual((ebhs["fxs"], ebhs["wordorder"], ebhs["totalnumber"]), ("0", "按字典升序", str(len(before))))
        # Reviewed before it is due, the wrong word takes the rating and keeps its place on the ladder.
        after = self.rows("SELECT * FROM LED ORDER BY ID")
        rated = [tuple(2 if name == "degree" and row[1] == wrong else value for name, value in zip(LED_COLUMNS, row))
                 for row in before]
        self.assertEqual(after, rated)

        # The group's words, each as its clip twice and its lyric lines.
        expected = {}
        for n, (word, meaning, _) in enumerate(group):
            stem = word[:8]
            expected[f"{stem}.mp3"] = word_clip(self.folder, word) * 2
            expected[f"{stem}.lrc"] = f"[00:00.0]\r\n{word}\r\n[00:01.850]\r\n{meaning}".encode("gb18030")
        found = {p.name: p.read_bytes() for p in self.export.iterdir()}
        self.assertEqual(sorted(found), sorted(expected))
        for name, data in expected.items():
            self.assertEqual(found[name], data, name)

        # With the cue sounds off, the buttons after the settings click without a sound.
        switched = max(i for i, f in enumerate(log) if f[0] == "menu" and f[1].endswith("dlgoption.txt"))
        cues = [f for f in log[switched + 1:] if f[0] == "sound"]
        self.assertEqual([f for f in cues if f[1].endswith("default0.wav")], [], "no cue sound once switched off")

    def next_day(self, dragged):
        """A day later the words are due: the reminder, and everything as it was left."""
        self.a_day_passes()
        kept = self.kept_state()
        log = self.day_run([
            *signed_in(NAME, PASSWORD), "wait 400", self.shot("27-next-day-reminder"),
            *paced(f"click-control {OK}", WORD_BROWSING, LIST_BROWSING, "wait 300"), self.shot("28-list-kept"),
            *paced(BROWSING_EXIT, SUB_MENU_BACK, NOTEBOOKS, NOTEBOOK1_CARD, "wait 200"), self.shot("29-notebook-kept"),
            *paced(f"click-control {CANCEL}", SUB_MENU_BACK), EXIT, "wait 3000"])
        self.assertEqual(lines_of(log, "box"), [], "no message on the way")
        self.assertIn(run.REMINDER_WINDOW[1:], lines_of(log, "window"), "the due words are called to mind")
        self.assertEqual(self.kept_state(), kept, "the next start finds the day as it was left")
        self.assertEqual(lines_of(log, "mode"), [["5"], ["0"]], "the list of the group as it was left")
        self.assertEqual(kept["notebook1"][0][1], dragged)
        self.assertEqual(len(self.rows("SELECT * FROM userrecord")), 4, "one sign-in row for each start")

    def a_day_passes(self):
        """The review records' times a day earlier, as if the day's study had been yesterday."""
        with sqlite3.connect(self.folder / "zaz" / f"qmuser_{NAME}.mdb") as db:
            db.execute("UPDATE LED SET time0 = datetime(time0, '-1 day'), nexttime = datetime(nexttime, '-1 day')")
        db.close()


def spelled_word(pattern, words):
    """The one word of `words` that the drill's pattern ("din_er") shows with a blank."""
    found = [w for w in words if len(w) == len(pattern) and re.fullmatch(re.escape(pattern).replace("_", "."), w)]
    assert len(found) == 1, (pattern, found)
    return found[0]


def run_rows(folder, sql, *args):
    db = sqlite3.connect((folder / "zaz" / "userrec.mdb").as_uri() + "?mode=ro", uri=True)
    try:
        return db.execute(sql, args).fetchall()
    finally:
        db.close()


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
