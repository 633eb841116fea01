#!/usr/bin/env python3
"""Bad input on the learner's road, one row each, through the real program
headless: a wrong password, an empty or over-long user name, names that
would reach outside the learners' folder, a deleted or read-only learner
database, a missing sound library, a courseware page cut short. Each row
gets the program's message, the program goes on to the main menu and ends
by its exit button, and nothing saved before is lost.

Usage: test_bad_input_road.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, List, Optional

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)


def screen(x, y):
    """A point of the 800 x 600 main window, centred on the 1024 x 768 screen."""
    return f"{x + 112} {y + 84}"


def steps(*lines):
    return [part for line in lines for part in (line, "wait 300")]


def typed(control, text):
    """The edit's text (at most 20 characters) replaced by `text`."""
    return [f"click-control {control}", "wait 200", "key END", *["key BACK"] * 20, "wait 200", f"type {text}",
            "wait 200"]


def signed_in(name, password):
    """At the sign-in: the name and password typed, then the sign-in button."""
    return [*typed(1027, name), *typed(1009, password), "click-control 1", "wait 800"]


# The learner "tom" (password "pw") made before the rows, and the demo account, whose due words bring the
# reminder up after its sign-in.
AS_TOM = signed_in("tom", "pw")
# A reminder slow to come up on a loaded machine is closed by the Esc after its OK.
AS_DEMO = [*signed_in("演示", ""), "wait 400", "click-control 1", "wait 600", "key ESCAPE", "wait 300"]
EXIT_BUTTON = [f"click {screen(688, 534)}", "wait 2500"]
CLOSE_PROMPT = ["key ESCAPE", "wait 400"]
ANSWER_BOX = ["wait-box 3000", "answer OK", "wait 400"]
SAY_WORD = steps(f"click {screen(118, 220)}", f"click {screen(400, 178)}", "wait 800",  # word browsing, list
                 f"click {screen(85, 276)}")  # "朗读"
LEAVE_LESSON = steps(f"click {screen(736, 32)}", f"click {screen(400, 518)}")  # its exit, then back


def new_account(name):
    """The new-user form from the sign-in with the name typed and password "pw" twice, then its OK."""
    return [*typed(1027, name), *typed(1009, "pw"), *steps("click-control 1010", "click-control 1010", "type pw",
                                                            "click-control 1")]


def learner_file(folder: Path, name: str) -> Path:
    return folder / "zaz" / f"qmuser_{name}.mdb"


def rows_of(path: Path, query: str):
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        return db.execute(query).fetchall()


def saved(folder: Path) -> dict:
    """What the learners have saved: the user list, and each learner's sign-ins, review records and notebook."""
    state = {"users": sorted(name for (name,) in rows_of(folder / "zaz" / "userrec.mdb",
                                                          "SELECT username FROM qmusers"))}
    for name in state["users"]:
        path = learner_file(folder, name)
        if path.exists():
            state[name] = {table: rows_of(path, f"SELECT * FROM {table}")
                           for table in ("userrecord", "LED", "notebook1")}
    return state


def truncate(path: Path):
    data = path.read_bytes()
    path.write_bytes(data[:len(data) // 2])


@dataclass
class Row:
    name: str
    script: List[str]
    message: tuple  # ("box", text) or ("menu", prompt file)
    breaks: Optional[Callable[[Path], None]] = None
    # Learners whose data may grow (by this run's sign-in); all else stays as it was.
    signs_in: List[str] = field(default_factory=list)
    # Files that must keep every byte.
    kept: List[str] = field(default_factory=list)


def rows() -> List[Row]:
    """The rows; "{program}" in a message stands for the program folder."""
    road = [
        Row("a wrong password", [*signed_in("tom", "px"), *CLOSE_PROMPT, *AS_TOM],
            ("menu", "{program}\\zaz\\dlgpwerror.txt"), signs_in=["tom"]),
        Row("an empty user name", [*signed_in("", "pw"), *CLOSE_PROMPT, *AS_TOM],
            ("menu", "{program}\\zaz\\dlgnouser.txt"), signs_in=["tom"]),
        # The name box takes 16 bytes; what is left names nobody.
        Row("an over-long user name", [*signed_in("t" * 40, "pw"), *CLOSE_PROMPT, *AS_TOM],
            ("menu", "{program}\\zaz\\dlgnouser.txt"), signs_in=["tom"]),
        Row("a deleted learner database", [*AS_TOM, *ANSWER_BOX, *AS_DEMO],
            ("box", "找不到文件 '{program}\\zaz\\qmuser_tom.mdb'。"),
            breaks=lambda f: learner_file(f, "tom").unlink(), signs_in=["演示"]),
        Row("a read-only learner database", [*AS_TOM, *ANSWER_BOX, *AS_DEMO], ("box", "无法写入userrecord表。"),
            breaks=lambda f: learner_file(f, "tom").chmod(0o444), signs_in=["演示"], kept=["zaz/qmuser_tom.mdb"]),
        Row("a missing sound library", [*AS_DEMO, *SAY_WORD, *ANSWER_BOX, *LEAVE_LESSON],
            ("box", "文件{program}\\zaz\\soundlib.lib不能打开."),
            breaks=lambda f: (f / "zaz" / "soundlib.lib").unlink(), signs_in=["演示"]),
        Row("a courseware page cut short",
            [*AS_DEMO, *steps(f"click {screen(494, 388)}", "wait 600", f"click {screen(355, 565)}"), *ANSWER_BOX,
             *steps(f"click {screen(235, 565)}", f"click {screen(715, 565)}")],
            ("box", "文件{program}\\qmdata\\page2.qmd不完整."),
            breaks=lambda f: truncate(f / "qmdata" / "page2.qmd"), signs_in=["演示"]),
    ]
    # Names that would name a file outside the learners' folder are refused by the new-user form.
    for bad in ("a\\b", "a/b", "..", "c:d"):
        road.append(Row(f"the user name {bad}", [*new_account(bad), *ANSWER_BOX, *CLOSE_PROMPT, *AS_TOM],
                        ("box", "请重新输入用户名。"), signs_in=["tom"]))
    return road


def run_program(folder: Path, work: Path, script: List[str]):
    """(exit code, log fields, stderr) of a headless run in `folder`; the script and log stay in `work`."""
    work.mkdir(parents=True, exist_ok=True)
    (work / "script.txt").write_text("\n".join(script) + "\n", encoding="utf-8")
    done = subprocess.run([str(run.EXECUTABLE), "--headless", "--script", str(work / "script.txt"), "--log",
                           str(work / "log.txt"), "--seed", "1"], cwd=folder, capture_output=True, timeout=120)
    log = (work / "log.txt").read_text(encoding="utf-8").splitlines() if (work / "log.txt").exists() else []
    return done.returncode, [line.split("\t")[1:] for line in log], done.stderr.decode("utf-8", "replace")


def learner_files(top: Path):
    return sorted(str(p.relative_to(top)) for p in top.rglob("qmuser_*")
                  if not p.name.endswith(("-wal", "-shm", "-journal")))


class BadInputRoad(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The demo folder with a second learner, "tom", who has signed in once.
        cls.scratch = Path(tempfile.mkdtemp(prefix="qm-bad-input-"))
        cls.prepared = cls.scratch / "prepared"
        shutil.copytree(run.FOLDER, cls.prepared, ignore=run.DATABASE_SIDE_FILES)
        code, _, stderr = run_program(cls.prepared, cls.scratch / "runs" / "prepared",
                                      [*run.sign_up_and_in("tom", "pw"), "wait 500", *EXIT_BUTTON])
        assert code == 0 and learner_file(cls.prepared, "tom").exists(), (code, stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def run_row(self, n, row):
        """The row run in a copy of the prepared folder: (folder, saved before, kept bytes, code, log, stderr)."""
        folder = self.scratch / f"row{n}"
        shutil.copytree(self.prepared, folder, ignore=run.DATABASE_SIDE_FILES)
        before = saved(folder)
        if row.breaks:
            row.breaks(folder)
        kept = {name: (folder / name).read_bytes() for name in row.kept}
        return (folder, before, kept, *run_program(folder, self.scratch / "runs" / str(n), [*row.script, *EXIT_BUTTON]))

    def test_each_bad_input_gets_its_message_and_the_program_goes_on_with_nothing_lost(self):
        road = rows()
        with ThreadPoolExecutor(3) as pool:
            results = list(pool.map(self.run_row, range(len(road)), road))
        for row, (folder, before, kept, code, log, stderr) in zip(road, results):
            with self.subTest(row.name):
                self.assertNotIn("Sanitizer", stderr)
                self.assertNotIn("runtime error", stderr)

                kind, text = row.message
                text = text.format(program=run.program_path(folder))
                self.assertIn(text, [f[1] for f in log if f[0] == kind], log)
                self.assertIn(run.MAIN_WINDOW, log, "signed in after the message")
                self.assertEqual((code, log[-1] if log else None), (0, ["exit", "0"]),
                                 f"the main menu's exit button ended the run\n{stderr}")

                after = saved(folder)
                self.assertEqual(after["users"], before["users"], "no account came or went")
                for name, tables in before.items():
                    if name == "users" or name not in after:
                        continue
                    for table, rows_before in tables.items():
                        rows_after = after[name][table]
                        if name in row.signs_in and table == "userrecord":
                            self.assertEqual(rows_after[:len(rows_before)], rows_before, "earlier sign-ins")
                            self.assertEqual(len(rows_after), len(rows_before) + 1, "this run's sign-in")
                        else:
                            self.assertEqual(rows_after, rows_before, f"{name}: {table}")
                for name, data in kept.items():
                    self.assertEqual((folder / name).read_bytes(), data, name)
                # No learner's file but the two learners' own, in the folder or beside it.
                expected = {"zaz/qmuser_演示.mdb"} | ({"zaz/qmuser_tom.mdb"} if "tom" in before else set())
                if "deleted" in row.name:
                    expected.discard("zaz/qmuser_tom.mdb")
                self.assertEqual(set(learner_files(folder)), expected)
                self.assertEqual(learner_files(self.scratch / "runs"), [])


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
