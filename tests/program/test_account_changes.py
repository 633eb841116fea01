#!/usr/bin/env python3
"""Account changes against other programs and kills, through the real program headless on a fresh copy of the
demo folder.

While one program is signed in with an account (at the main menu, no lesson open), a second program can neither
delete nor rename that account. A program killed in the middle of a deletion or a rename (the user list held
busy by another writer, so that the change waits between its file and its row) leaves, after the next start,
the account as it was. A sign-up never takes over a learner's database that is already there.

Usage: test_account_changes.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import signal
import sqlite3
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)
from learner_road import EXIT, learner_rows, paced, signed_in, signed_up  # noqa: E402

NAME, PASSWORD, NEW_NAME = "kate", "pw5", "kim"
# The sign-in's buttons; the deletion's question ("\zaz\dlgyn.txt" at the sign-in's prompt place) and its YES.
DELETE_ACCOUNT, CHANGE_ACCOUNT, LEAVE = "click-control 1011", "click-control 1012", "click-control 2"
YES = f"click {112 + 170 + 110} {84 + 300 + 130}"
# The new-user form's name box and its repeated password.
FORM_NAME, FORM_REPEAT, FORM_OK = "click-control 1013", "click-control 1010", "click-control 1"
NOT_DELETED, NOT_MOVED = "无法删除用户的学习记录文件。", "无法移动用户的学习记录文件。"
DATABASE_THERE = "已有同名的学习记录文件，无法建立新用户。"


def boxes(log):
    return [f[1] for f in log if f[0] == "box"]


def typed_in(name, password):
    """Script lines: the account's name and password typed at the sign-in."""
    return ["wait 800", *run.name_typed(name), "wait 200", *paced("click-control 1009", f"type {password}")]


def deleted():
    return paced(DELETE_ACCOUNT, "wait 400", YES)


def renamed(new_name, password):
    """The change of the typed account: the form comes preset with its name and password; the name is typed
    over and the password repeated."""
    return paced(CHANGE_ACCOUNT, "wait 300", FORM_NAME, "key END", *["key BACK"] * 8, f"type {new_name}",
                 FORM_REPEAT, f"type {password}", FORM_OK)


class AccountChanges(unittest.TestCase):
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program

    def zaz_names(self):
        return sorted(p.name for p in (self.folder / "zaz").glob("qmuser_*")
                      if not p.name.endswith(("-wal", "-shm")))

    def start(self, script, log_name):
        script_file, log_file = self.scratch / f"{log_name}.txt", self.scratch / f"{log_name}.log"
        script_file.write_text("\n".join(script), encoding="utf-8")
        program = subprocess.Popen(
            [str(run.EXECUTABLE), "--headless", "--script", str(script_file), "--log", str(log_file), "--seed", "1"],
            cwd=self.folder, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        return program, log_file

    def signed_up_first(self):
        code, log, stderr = self.run_program("\n".join([*signed_up(NAME, PASSWORD), EXIT, "wait 3000", ""]))
        self.assertEqual(code, 0, [stderr, *log[-20:]])
        self.assertEqual(boxes(log), [])
        self.assertEqual(self.zaz_names(), sorted(["qmuser_演示.mdb", f"qmuser_{NAME}.mdb"]))

    def assert_whole(self, history):
        """The account signs in without a word, with its history of sign-ins and nothing left in between."""
        code, log, stderr = self.run_program("\n".join([*signed_in(NAME, PASSWORD), EXIT, "wait 3000", ""]))
        self.assertEqual(code, 0, [stderr, *log[-20:]])
        self.assertEqual(boxes(log), [], "the account signs in")
        self.assertEqual(len(learner_rows(self.folder, NAME, "SELECT * FROM userrecord")), history + 1)
        self.assertEqual(self.zaz_names(), sorted(["qmuser_演示.mdb", f"qmuser_{NAME}.mdb"]))

    def test_an_account_signed_in_elsewhere_is_neither_deleted_nor_renamed(self):
        self.signed_up_first()
        done = self.scratch / "second-done"
        first, first_log = self.start(
            [*signed_in(NAME, PASSWORD), "mark at the main menu", f"wait-file 60000 {done}", EXIT, "wait 3000", ""],
            "first")
        try:
            deadline = time.monotonic() + 60
            while "mark\tat the main menu" not in (first_log.read_text(encoding="utf-8")
                                                   if first_log.exists() else ""):
                self.assertIsNone(first.poll(), "the first program is still running")
                self.assertLess(time.monotonic(), deadline, "the first program reached the main menu")
                time.sleep(0.1)

            code, second, stderr = self.run_program("\n".join([
                *typed_in(NAME, PASSWORD), *deleted(), "wait-box 3000", "answer OK", "wait 400",
                *renamed(NEW_NAME, PASSWORD), "wait-box 3000", "answer OK", "wait 400", LEAVE, "wait 2000", ""]))
            self.assertEqual(code, 0, [stderr, *second[-20:]])
            self.assertEqual(boxes(second), [NOT_DELETED, NOT_MOVED])
        finally:
            done.touch()
            _, first_err = first.communicate(timeout=120)
        self.assertEqual(first.returncode, 0, first_err.decode("utf-8", "replace"))
        first_lines = [line.split("\t")[1:] for line in first_log.read_text(encoding="utf-8").splitlines()]
        self.assertEqual(boxes(first_lines), [])
        self.assert_whole(history=2)

    def test_a_change_killed_between_its_file_and_its_row_leaves_the_account_whole(self):
        for change in ("deletion", "rename"):
            with self.subTest(change):
                self.tearDown()  # a fresh copy of the demo folder for each change
                self.setUp()
                self.signed_up_first()
                steps = deleted() if change == "deletion" else renamed(NEW_NAME, PASSWORD)
                database = self.folder / "zaz" / f"qmuser_{NAME}.mdb"
                # Another writer keeps the user list busy: the change has moved the learner's database and waits
                # to change the row when the kill comes.
                busy = sqlite3.connect(self.folder / "zaz" / "userrec.mdb", isolation_level=None, timeout=0)
                busy.execute("BEGIN IMMEDIATE")
                program, _ = self.start([*typed_in(NAME, PASSWORD), *steps, "wait 15000", ""], change)
                try:
                    deadline = time.monotonic() + 60
                    while database.exists() and program.poll() is None and time.monotonic() < deadline:
                        time.sleep(0.005)
                    self.assertFalse(database.exists(), "the change moved the learner's database")
                    self.assertIsNone(program.poll(), "killed, not ended")
                finally:
                    if program.poll() is None:
                        os.kill(program.pid, signal.SIGKILL)
                    program.communicate(timeout=30)
                    busy.execute("ROLLBACK")
                    busy.close()
                self.assert_whole(history=1)

    def test_a_sign_up_leaves_a_learners_database_of_its_name_as_it_is(self):
        self.signed_up_first()
        # The records of an account whose rename an earlier version left half done: the row kept the old name.
        (self.folder / "zaz" / f"qmuser_{NAME}.mdb").rename(self.folder / "zaz" / f"qmuser_{NEW_NAME}.mdb")
        kept = (self.folder / "zaz" / f"qmuser_{NEW_NAME}.mdb").read_bytes()
        code, log, stderr = self.run_program("\n".join([
            *typed_in(NEW_NAME, "x"),
            *paced("click-control 1010", "wait 300", FORM_REPEAT, "type x", FORM_OK),  # the new-user form
            "wait-box 3000", "answer OK", "wait 400", LEAVE, "wait 2000", ""]))
        self.assertEqual(code, 0, [stderr, *log[-20:]])
        self.assertEqual(boxes(log), [DATABASE_THERE])
        self.assertEqual((self.folder / "zaz" / f"qmuser_{NEW_NAME}.mdb").read_bytes(), kept)
        users = sqlite3.connect((self.folder / "zaz" / "userrec.mdb").as_uri() + "?mode=ro", uri=True)
        try:
            self.assertEqual(users.execute("SELECT username FROM qmusers WHERE username = ?", (NEW_NAME,)).fetchall(),
                             [], "no account was stored")
        finally:
            users.close()


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
