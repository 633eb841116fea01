#!/usr/bin/env python3
"""The screens of the learner's own data, driven end to end through the real
program headless as the demo account "演示": the word-book choice, smart
review with the review-interval dialog, the notebooks with the MP3 and
lyric export, and the word-browsing lesson's export of its group. Each run is judged by what it leaves in the learner's
database, the INI file and the export folder.

Usage: test_learner_screens.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import os
import shutil
import sqlite3
import subprocess
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
import test_menu_walk as walk  # noqa: E402  (takes the paths and the shot folder off the command line)

# Main-menu tiles as screen points (the 800 x 600 window is centred on 1024 x 768).
BOOK_TILE = "click 230 472"
NOTEBOOK_TILE = "click 418 472"  # the notebooks' sub-menu
NOTEBOOK_CARD = {1: "click 287 289", 2: "click 437 289"}
WORD_BROWSING_TILE, LIST_BROWSING = f"click {walk.screen(118, 220)}", f"click {walk.screen(400, 178)}"
TOMP3 = f"click {walk.screen(85, 364)}"  # the list page's export button
NOTEBOOK1_TARGET = walk.screen(759, 137)  # notebook 1 beside the word list
REVIEW_TILE = "click 794 304"
OK, CANCEL = 1, 2


def steps(*lines):
    """Script lines with a pause after each, so that the program has drawn what the next one clicks."""
    return [part for line in lines for part in (line, "wait 250")]


def retyped(control, text, erase=4):
    """Script lines: the edit's text replaced by the typed text."""
    return steps(f"click-control {control}", "key END", *["key BACK"] * erase, f"type {text}")


def list_row(n):
    """The middle of word-list row n (0-based) of the word-browsing lesson."""
    return walk.screen(300, 129 + 10 + 20 * n)


def decoded_bytes(data: bytes, scratch: Path) -> int:
    """The length of an MP3 stream decoded by FFmpeg to 16 kHz mono 16-bit samples."""
    path = scratch / "decode.mp3"
    path.write_bytes(data)
    done = subprocess.run(["ffmpeg", "-v", "error", "-i", str(path), "-f", "s16le", "-ac", "1", "-ar", "16000", "-"],
                          capture_output=True, check=True)
    return len(done.stdout)


def export_stems(words):
    """The file stems an export into an empty folder gives English words: eight letters, then numbered."""
    stems = []
    for word in words:
        stem, n = word[:8], 1
        while stem in stems:
            stem, n = f"{word[:8]}{n}", n + 1
        stems.append(stem)
    return stems


class LearnerScreens(walk.ScreenRun):
    def shot_rows(self, name):
        return run.read_png((walk.SHOTS or self.scratch) / (name + ".png"))[2]

    def learner(self, query):
        with sqlite3.connect(self.folder / "zaz" / "qmuser_演示.mdb") as db:
            return db.execute(query).fetchall()

    def last_choice(self):
        return self.learner("SELECT 本次选择书库, 出题顺序, 是否分组, 每组题数, 总单词数, 当前组 FROM userrecord")[-1]

    def index(self, table="userindex"):
        return self.learner(f"SELECT ID, SID FROM {table} ORDER BY rowid")

    def test_choosing_a_library_book_and_a_notebook_writes_the_choice_and_its_index(self):
        # A series selects its first book silently; the learner's click on that book shows its count.
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, self.shot("main-first"), *steps(BOOK_TILE, "wait 500"), self.shot("book-first"),
            *steps("click 300 474",  # the series 上海《英语》
                   "click 560 202",  # its first book, at the top of the book list
                   "click-control 1016", "key UP", "key RETURN"),  # 按书中顺序 -> 随机; the list opened by the click closed
            self.shot("book-chosen"),
            *steps(f"click-control {OK}", "wait 500"), self.shot("main-again"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        book_tile = (152, 403, 308, 541)
        # (Compared as one truth: a diff of two pictures' rows would take minutes to write.)
        self.assertTrue(run.region(self.shot_rows("main-first"), *book_tile)
                        == run.region(self.shot_rows("main-again"), *book_tile),
                        "the tile that opened the dialog is no longer lit once the pointer left it")
        count_text = (488 - 10, 630, 600, 650)  # "单词量=" and the count, under the book list
        self.assertNotEqual(run.region(self.shot_rows("book-first"), *count_text),
                            run.region(self.shot_rows("book-chosen"), *count_text), "184 became the book's 180")
        self.assertEqual(self.last_choice(), ("上海《英语》 第1册&&Shyy1", "随机", 1, 20, 180, 1))
        index = self.index()
        self.assertEqual([n for n, _ in index], list(range(1, 181)))
        # The book's 180 words in one cycle: following the numbers from the first visits every word once.
        successor, seen, n = dict(index), set(), 1
        while n not in seen:
            seen.add(n)
            n = successor[n]
        self.assertEqual((len(seen), n), (180, 1))

        # Notebook 1 (8 words; notebook 2 has 5, too few to be listed) in dictionary order. A group of 0
        # words is refused with the range prompt, and the dialog stays for the corrected count.
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(BOOK_TILE, "wait 500"),
            *steps("click-control 1015", "key END"),  # the last entry: 单词卡1
            *steps("click-control 1016", "key DOWN", "key DOWN", "key RETURN"),  # 按书中顺序 -> 按字典升序
            *retyped(1018, "0"), *steps(f"click-control {OK}", "wait-box 2000"),
            self.shot("book-refused"), "answer OK", "wait 300",
            *retyped(1018, "5"), self.shot("book-notebook"), *steps(f"click-control {OK}", "wait 500"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f[1:] for f in log if f[0] == "box"], [["请输入一个在 1 和 32767 之间的整数。", "qm2000", "OK"]])
        self.assertEqual(self.last_choice(), ("单词卡1&&notebook1", "按字典升序", 1, 5, 8, 1))
        words = dict(self.learner("SELECT ID, word FROM notebook1"))
        in_order = sorted(words, key=lambda n: words[n].lower())
        self.assertEqual(self.index(), list(enumerate(in_order, 1)))

    def test_buttons_that_opened_a_modal_window_go_dark_wherever_the_pointer_lands_after_it(self):
        # Each modal window is closed by a click that leaves the pointer over the 课件演示 tile, a button of
        # another group than the one that opened it. The guide link's opener finds no program, so its
        # message opens.
        opener_dir = self.scratch / "bin"
        opener_dir.mkdir()
        (opener_dir / "xdg-open").write_text("#!/bin/sh\nexit 3\n")
        (opener_dir / "xdg-open").chmod(0o755)
        env = dict(os.environ, PATH=f"{opener_dir}:{os.environ.get('PATH', '')}")
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, self.shot("lit-first"),
            *steps("click 384 618", "wait 300", "click 542 476"),  # 声音设置, its 完成
            self.shot("lit-after-settings"),
            # 使用说明; its message closed by Enter after a click on its face, which is as wide as the path
            *steps("click 592 618", "wait-box 3000", "wait 300", "click 606 430", "key RETURN"),
            self.shot("lit-after-message"), ""]), env=env)
        self.assertEqual(code, 3, stderr)
        self.assertEqual(len([f for f in log if f[0] == "box"]), 1, "the guide's message came")
        first = self.shot_rows("lit-first")
        for name, button in (("lit-after-settings", (312, 596, 456, 640)), ("lit-after-message", (520, 596, 664, 640))):
            self.assertTrue(run.region(first, *button) == run.region(self.shot_rows(name), *button),
                            f"{name}: the button that opened the window is dark again")

        # The list page's export button; its folder browser is cancelled over the page's sentence list, a child
        # window of the view.
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(WORD_BROWSING_TILE, LIST_BROWSING, "wait 800"), self.shot("lit-lesson-first"),
            *steps(TOMP3, "wait 500", f"click-control {CANCEL}", "wait 300"), self.shot("lit-after-browser"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertIn("浏览文件夹", [f[1] for f in log if f[0] == "window"])
        export_button = (132, 431, 262, 465)
        self.assertTrue(run.region(self.shot_rows("lit-lesson-first"), *export_button)
                        == run.region(self.shot_rows("lit-after-browser"), *export_button),
                        "the export button is dark again once its folder browser closed")

        # The courseware demo's 书签; its bookmark screen is closed by a key with the pointer off the program's
        # windows.
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(f"click {walk.screen(494, 388)}", "wait 800"), "move 5 5", "wait 300",
            self.shot("lit-demo-first"),
            *steps(f"click {walk.screen(605, 565)}", "wait 300", "move 5 5", "key ESCAPE", "wait 300"),
            self.shot("lit-after-bookmark"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"][-1], "dlgbm.txt")
        bookmark_button = (677, 629, 757, 667)
        self.assertTrue(run.region(self.shot_rows("lit-demo-first"), *bookmark_button)
                        == run.region(self.shot_rows("lit-after-bookmark"), *bookmark_button),
                        "书签 is dark again once its screen closed with the pointer off every window")

    def test_smart_review_with_new_intervals_writes_the_review_index_and_the_settings(self):
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(REVIEW_TILE, "wait 500"), self.shot("review-first"),
            *steps("click-control 1047"),  # every record
            *steps("click-control 1051", "wait 300"), self.shot("intervals-first"),
            *steps("click-control 1034"),  # own review days, filled from a first day of 3
            *retyped(1027, "3"), *steps("click-control 1052"), self.shot("intervals-filled"),
            *steps(f"click-control {OK}", "wait 300"),
            *steps("click-control 1016", "key DOWN", "key DOWN", "key DOWN", "key RETURN"),  # 随机 -> 按字典升序
            self.shot("review-chosen"), *steps(f"click-control {OK}", "wait 1000"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn(["mode", "5"], log, "OK goes on to the review lesson")

        ebhs = run.ini_section(self.folder / "mavlen.ini", "EBHS")
        # Days 3, 6, 11, 19, 32, 53 after the first study are the intervals 2, 3, 5, 8, 13, 21.
        self.assertEqual([ebhs[f"T{n}"] for n in range(6)], ["2", "3", "5", "8", "13", "21"])
        self.assertEqual((ebhs["fxs"], ebhs["wordorder"], ebhs["wordnumber"], ebhs["bgroup"]),
                         ("2", "按字典升序", "20", "1"))
        # Every record but those rated 已牢记 and 无需记 (degrees 5 and 6, excluded by default).
        records = self.learner("SELECT ID, word FROM LED WHERE degree NOT IN (5, 6)")
        in_order = [n for n, _ in sorted(records, key=lambda r: r[1].lower())]
        self.assertEqual(self.index("userindex2"), list(enumerate(in_order, 1)))
        self.assertEqual(int(ebhs["totalnumber"]), len(records))

    def test_notebook_edits_reach_the_database_and_its_export_writes_clips_and_lyrics(self):
        target = self.scratch / "mp3"  # where the folder browser starts
        target.mkdir()
        (target / "old.txt").write_text("the learner's own: kept")
        (target / "old.mp3").write_text("an earlier export: emptied first")
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(NOTEBOOK_TILE), self.shot("notebooks"),
            *steps(NOTEBOOK_CARD[1], "wait 500"), self.shot("notebook-first"),
            *steps("click-control 1020", "click-control 1025", "type 眼睛 eye", "click-control 1024"),  # eye's note
            *steps("click-control 1020"), self.shot("notebook-third"),
            *steps("click-control 1022"),  # ear deleted
            *steps("click-control 1031", "click-control 1030"),  # to notebook 2 and back
            *steps(f"click-control {CANCEL}", "wait 300"),  # closed: back on the sub-menu
            *steps(NOTEBOOK_CARD[2], "wait 500"), self.shot("notebook-second"),
            *steps("click-control 1061", "wait 500"), self.shot("export-folder"),
            *steps(f"click-control {OK}", "wait 500"), self.shot("export-settings"),
            *retyped(1054, "3", erase=2),
            *steps(f"click-control {OK}", "wait 3000"), *steps(f"click-control {CANCEL}"), ""]),
            env={**os.environ, "HOME": str(target),
                 "XDG_DATA_HOME": str(self.scratch / "data")})
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn("浏览文件夹", [f[1] for f in log if f[0] == "window"])
        self.assertIn("请稍候", [f[1] for f in log if f[0] == "window"], "the please-wait window of the export")
        self.assertEqual([f[2] for f in log if f[0] == "menu"], ["mainmenu", "notebooks"])
        self.assertEqual(log.count(["message", "0x695", "0", "0"]), 2, "a notebook opened from each button")

        rows = self.learner("SELECT ID, word, note FROM notebook1 ORDER BY rowid")
        self.assertEqual([r[1] for r in rows], ["face", "eye", "nose", "mouth", "hand", "arm", "leg"])
        self.assertEqual([r[0] for r in rows], list(range(1, 8)), "numbered again on closing")
        self.assertEqual(rows[1][2], "眼睛 eye")

        words = ["panda", "tiger", "lion", "elephant", "bear"]
        self.assertEqual(sorted(p.name for p in target.iterdir()),
                         sorted([f"{w}.mp3" for w in words] + [f"{w}.lrc" for w in words] + ["old.txt"]))
        for word in words:
            clip = (target / f"{word}.mp3").read_bytes()
            third = len(clip) // 3
            self.assertTrue(third > 0 and clip == clip[:third] * 3, f"{word}: its clip three times")
        meaning = self.learner("SELECT meaning FROM notebook2 WHERE word = 'panda'")[0][0]
        self.assertEqual((target / "panda.lrc").read_bytes(),
                         f"[00:00.0]\r\npanda\r\n[00:01.850]\r\n{meaning}".encode("gb18030"))

    def test_words_dragged_from_a_lesson_reach_the_notebook_and_both_exports_write_their_clips(self):
        lesson_out, notebook_out = self.scratch / "lesson-mp3", self.scratch / "notebook-mp3"
        lesson_out.mkdir()
        notebook_out.mkdir()
        drags = [line for n in range(3) for line in (
            f"down {list_row(n)}", "wait 500", f"move {walk.screen(600, 200)}", "wait 100",
            f"move {NOTEBOOK1_TARGET}", "wait 100", f"up {NOTEBOOK1_TARGET}", "wait 400")]
        # A new learner's list: three words onto notebook 1, then the group exported with its clip three
        # times, the spelling later and (cleared, so set again on OK) shown.
        code, log, stderr = self.run_program("\n".join([
            *run.sign_up_and_in("mia", "pw"), "wait 800", *steps(WORD_BROWSING_TILE, LIST_BROWSING, "wait 500"),
            *drags, *steps(TOMP3, "wait 500"), *steps(f"click-control {OK}", "wait 500"),
            *retyped(1054, "3", erase=2), *steps("click-control 1059", "click-control 1057"),
            self.shot("lesson-export-settings"), *steps(f"click-control {OK}", "wait 3000"), ""]),
            env={**os.environ, "HOME": str(lesson_out),
                 "XDG_DATA_HOME": str(self.scratch / "data")})
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        self.assertIn("请稍候", [f[1] for f in log if f[0] == "window"], "the please-wait window of the export")
        with sqlite3.connect(self.folder / "zaz" / "qmuser_mia.mdb") as db:
            dragged = [r[0] for r in db.execute("SELECT word, meaning FROM notebook1 ORDER BY rowid")]
        self.assertEqual(len(dragged), 3, dragged)

        library = (self.folder / "zaz" / "soundlib.lib").read_bytes()
        stems = sorted(p.stem for p in lesson_out.glob("*.mp3"))
        self.assertEqual(sorted(p.stem for p in lesson_out.glob("*.lrc")), stems)
        clips = {}  # the exported words' clips
        for stem in stems:
            data = (lesson_out / f"{stem}.mp3").read_bytes()
            clip = data[:len(data) // 3]
            self.assertTrue(clip and data == clip * 3 and clip in library, f"{stem}: its library clip three times")
            lines = (lesson_out / f"{stem}.lrc").read_bytes().decode("gb18030").split("\r\n")
            word = lines[3]
            self.assertEqual([lines[0], lines[2]], ["[00:00.0]", "[00:01.850]"], "the word later")
            self.assertNotIn(lines[1], ("", "..."), "the meaning first")
            self.assertTrue(stem.startswith(word[:8]), (stem, word))
            clips[word] = clip
        self.assertTrue(set(dragged) <= set(clips), (dragged, sorted(clips)))
        if shutil.which("ffmpeg"):
            word = dragged[0]
            once = decoded_bytes(clips[word], self.scratch)
            thrice = decoded_bytes(clips[word] * 3, self.scratch)
            self.assertAlmostEqual(thrice / once, 3, delta=0.1, msg="plays three times as long as the clip")

        # Signed in again: the notebook screen keeps a note on the first word, deletes the second and closes;
        # opened again, it exports its two words with the settings as they come.
        code, log, stderr = self.run_program("\n".join([
            "wait 800", *run.name_typed("mia"), "wait 300", "click-control 1009", "wait 300", "type pw", "wait 300",
            "click-control 1", "wait 800", *steps(NOTEBOOK_TILE, NOTEBOOK_CARD[1], "wait 500"),
            *steps("click-control 1025", "type 先记这个", "click-control 1024"), self.shot("notebook-word"),
            *steps("click-control 1020", "click-control 1022", f"click-control {CANCEL}", "wait 300"),
            *steps(NOTEBOOK_CARD[1], "wait 500", "click-control 1061", "wait 500", f"click-control {OK}", "wait 500"),
            self.shot("notebook-export-settings"), *steps(f"click-control {OK}", "wait 3000"), ""]),
            env={**os.environ, "HOME": str(notebook_out),
                 "XDG_DATA_HOME": str(self.scratch / "data")})
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        with sqlite3.connect(self.folder / "zaz" / "qmuser_mia.mdb") as db:
            rows = db.execute("SELECT ID, word, meaning, note FROM notebook1 ORDER BY rowid").fetchall()
        self.assertEqual([(r[0], r[1]) for r in rows], [(1, dragged[0]), (2, dragged[2])], "numbered again on closing")
        self.assertEqual(rows[0][3], "先记这个")
        stems = export_stems([r[1] for r in rows])
        self.assertEqual(sorted(p.name for p in notebook_out.iterdir()),
                         sorted(f"{stem}.{kind}" for stem in stems for kind in ("mp3", "lrc")))
        for stem, (_, word, meaning, _) in zip(stems, rows):
            self.assertEqual((notebook_out / f"{stem}.mp3").read_bytes(), clips[word] * 2, word)
            self.assertEqual((notebook_out / f"{stem}.lrc").read_bytes(),
                             f"[00:00.0]\r\n{word}\r\n[00:01.850]\r\n{meaning}".encode("gb18030"))


if __name__ == "__main__":
    unittest.main()
