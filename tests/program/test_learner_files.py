#!/usr/bin/env python3
"""The learner's own files, through the real program headless on a fresh copy of the demo folder.

The MP3 export starts its folder browser in the home folder with "清空目标文件夹" ticked: two exports there
leave the learner's own files (a text file, a hidden file, a sub-folder) as they were, and the second takes
away only the first one's files; an export into the program folder, or its "zaz" (reached through a link),
is refused with a message before anything is asked or written.

Two programs on one folder: while one is in a lesson with an account, the other cannot delete that account,
and the lesson's save lands in the account's database.

Usage: test_learner_files.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
from learner_road import (BROWSING_EXIT, EXIT, LIST_BROWSING, RATED_VAGUE, SUB_MENU_BACK, TOMP3,  # noqa: E402
                          WORD_BROWSING, book_words, learner_rows, list_row, paced, screen, signed_in, signed_up)

NAME, PASSWORD = "王芳", "pw7"
REFUSED = "不能把MP3文件存放在程序的文件夹中，请选择其他文件夹。"
SETTINGS_CAPTION = "生成MP3功能设置"
# The folder browser's buttons and its list of sub-folders.
BROWSER_UP, BROWSER_LIST, OK = "click-control 103", "click-control 102", "click-control 1"
# The account deletion's question ("\zaz\dlgyn.txt" at the sign-in's prompt place) and its YES.
DELETE_ACCOUNT, YES = "click-control 1011", f"click {112 + 170 + 110} {84 + 300 + 130}"


def lines_of(log, kind):
    return [f[1:] for f in log if f[0] == kind]


def export_files(folder: Path):
    return sorted(p.name for p in folder.iterdir() if p.suffix in (".mp3", ".lrc"))


class LearnerFiles(unittest.TestCase):
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program

    def test_an_export_takes_only_its_own_files_and_never_the_programs_folders(self):
        home = self.scratch / "home"
        (home / "sub").mkdir(parents=True)
        (home / "thesis.txt").write_text("chapter one", encoding="utf-8")
        (home / ".bashrc").write_text("export PS1='$ '\n", encoding="utf-8")
        (home / "sub" / "notes.mp3").write_bytes(b"my own recording")
        # Sorted after "home" and "program" in the browser's list of the scratch folder.
        (self.scratch / "zz-zaz").symlink_to(self.folder / "zaz", target_is_directory=True)
        def own_files():
            return {p.relative_to(home): p.read_bytes() for p in home.rglob("*")
                    if p.is_file() and not (p.parent == home and p.suffix in (".mp3", ".lrc"))}
        kept = own_files()
        program_exports = {p: export_files(p) for p in (self.folder, self.folder / "zaz")}
        zaz_files = sorted(p.name for p in (self.folder / "zaz").iterdir())

        def export(*browser):
            """The export of the list's group: the folder browser's steps, then (unless refused) the settings
            with their defaults."""
            return [*paced(TOMP3, "wait 300", *browser, OK, "wait 400")]

        script = [
            *signed_up(NAME, PASSWORD), *paced(WORD_BROWSING, LIST_BROWSING, "wait 300"),
            "mark first", *export(), *paced(OK, "wait 2000"),
            "mark second", *export(), *paced(OK, "wait 2000"),
            # Up to the scratch folder, then the last of its folders: the program folder, then the link to zaz.
            "mark program", *export(BROWSER_UP, "wait 200", BROWSER_LIST, "key HOME", "key DOWN"),
            "wait-box 3000", "answer OK", "wait 400",
            "mark zaz", *export(BROWSER_UP, "wait 200", BROWSER_LIST, "key END"),
            "wait-box 3000", "answer OK", "wait 400",
            *paced(BROWSING_EXIT, SUB_MENU_BACK), EXIT, "wait 3000", ""]
        # The desktop's trash, where the second export's clearing puts the first one's files, lies outside home,
        # in a hidden folder that the browser's list of the scratch folder leaves out.
        env = {**os.environ, "HOME": str(home), "XDG_DATA_HOME": str(self.scratch / ".data")}
        code, log, stderr = self.run_program("\n".join(script), env=env)
        self.assertEqual(code, 0, [stderr, *log[-20:]])

        marks = [i for i, f in enumerate(log) if f[0] == "mark"] + [len(log)]
        part = {log[a][1]: log[a:b] for a, b in zip(marks, marks[1:])}
        for name in ("first", "second"):
            self.assertEqual(lines_of(part[name], "box"), [], name)
            self.assertIn(SETTINGS_CAPTION, [w[0] for w in lines_of(part[name], "window")], name)
        for name in ("program", "zaz"):
            self.assertEqual(lines_of(part[name], "box"), [[REFUSED, "提示", "OK"]], name)
            self.assertNotIn(SETTINGS_CAPTION, [w[0] for w in lines_of(part[name], "window")],
                             f"{name}: refused before the settings")

        # Each export wrote the group (a new learner's first 20 words of the book) under the names one export
        # gives them: the second found the first one's files gone, so it took the same names, not numbered ones.
        names = set()
        for word, _, _ in book_words(self.folder, "Xkb")[:20]:
            stem = name = word[:8]
            for n in range(1, 100):
                if name not in names:
                    break
                name = f"{stem}{n}"
            names.add(name)
        self.assertEqual(export_files(home), sorted([f"{n}.mp3" for n in names] + [f"{n}.lrc" for n in names]))
        # The learner's own files are as they were, the hidden one and the sub-folder's included.
        self.assertEqual(own_files(), kept)
        # The refused exports changed nothing in the program's folders.
        self.assertEqual({p: export_files(p) for p in program_exports}, program_exports)
        self.assertLessEqual(set(zaz_files), {p.name for p in (self.folder / "zaz").iterdir()})

    def test_an_account_in_a_lesson_elsewhere_is_not_deleted_and_the_lesson_is_saved(self):
        # The account, with a study choice, in a first run.
        code, log, stderr = self.run_program("\n".join([*signed_up(NAME, PASSWORD), EXIT, "wait 3000", ""]))
        self.assertEqual(code, 0, [stderr, *log[-20:]])
        led_before = learner_rows(self.folder, NAME, "SELECT COUNT(*) FROM LED")[0][0]

        # The first program goes into the list and rates a word, then stays in the lesson until the second
        # program is done.
        done = self.scratch / "second-done"
        first_script, first_log = self.scratch / "first.txt", self.scratch / "first-log.txt"
        first_script.write_text("\n".join([
            *signed_in(NAME, PASSWORD), *paced(WORD_BROWSING, LIST_BROWSING, "wait 300",
                                               f"click {list_row(0)}", RATED_VAGUE),
            "mark in the lesson", f"wait-file 60000 {done}",
            *paced(BROWSING_EXIT, SUB_MENU_BACK), EXIT, "wait 3000", ""]), encoding="utf-8")
        first = subprocess.Popen(
            [str(run.EXECUTABLE), "--headless", "--script", str(first_script), "--log", str(first_log),
             "--seed", "1"], cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 60
            while "mark\tin the lesson" not in (first_log.read_text(encoding="utf-8") if first_log.exists() else ""):
                self.assertIsNone(first.poll(), "the first program is still running")
                self.assertLess(time.monotonic(), deadline, "the first program reached the lesson")
                time.sleep(0.1)

            # The second program: the account's name and password at the sign-in, delete, yes; then it leaves.
            code, second, stderr = self.run_program("\n".join([
                "wait 800", *run.name_typed(NAME), "wait 300",
                *paced("click-control 1009", f"type {PASSWORD}", DELETE_ACCOUNT, "wait 400", YES),
                "wait-box 3000", "answer OK", "wait 400", "click-control 2", "wait 2000", ""]))
            self.assertEqual(code, 0, [stderr, *second[-20:]])
            self.assertEqual([b[0] for b in lines_of(second, "box")], ["无法删除用户的学习记录文件。"])
        finally:
            done.touch()
            _, first_err = first.communicate(timeout=120)
        self.assertEqual(first.returncode, 0, first_err.decode("utf-8", "replace"))
        first_lines = [line.split("\t")[1:] for line in first_log.read_text(encoding="utf-8").splitlines()]
        self.assertEqual(lines_of(first_lines, "box"), [], "the lesson went on undisturbed")
        self.assertTrue(lines_of(first_lines, "saved"), "the lesson saved its words")

        # The account is whole, and the words the lesson saved are in its database.
        self.assertTrue((self.folder / "zaz" / f"qmuser_{NAME}.mdb").exists())
        code, log, stderr = self.run_program("\n".join([*signed_in(NAME, PASSWORD), EXIT, "wait 3000", ""]))
        self.assertEqual(code, 0, [stderr, *log[-20:]])
        self.assertEqual(lines_of(log, "box"), [], "the account still signs in")
        self.assertGreater(learner_rows(self.folder, NAME, "SELECT COUNT(*) FROM LED")[0][0], led_before)


if __name__ == "__main__":
    unittest.main()
