#!/usr/bin/env python3
"""What the learner keeps, read back after runs of the real program headless on
copies of the demo folder: the word-browsing lesson's switches as the INI file
keeps them and its group box, which reloads without writing review records;
smart review and the interval dialog with their INI keys absent, and book
order's total; a new account whose blank database is missing.

Usage: test_learner_settings.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import sqlite3
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
import test_menu_walk as walk  # noqa: E402  (takes the paths and the shot folder off the command line)
import test_learner_screens as screens  # noqa: E402  (its class stays out of this module's tests)
from test_learner_screens import (CANCEL, LIST_BROWSING, OK, REVIEW_TILE, WORD_BROWSING_TILE,  # noqa: E402
                                  list_row, retyped, steps)


class LearnerSettings(walk.ScreenRun):
    shot_rows = screens.LearnerScreens.shot_rows
    learner = screens.LearnerScreens.learner
    index = screens.LearnerScreens.index

    def test_absent_review_keys_read_as_nothing_chosen_and_book_order_still_counts_its_records(self):
        # Without its "T" keys the interval dialog shows day 1 six times and refuses OK; without its choices
        # smart review leaves no degree out.
        ini = self.folder / "mavlen.ini"
        absent = {b"T0", b"T1", b"T2", b"T3", b"T4", b"T5", b"chknj", b"chknouse", b"wordorder"}
        ini.write_bytes(b"\n".join(line for line in ini.read_bytes().splitlines() if line.split(b"=")[0] not in absent))
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(REVIEW_TILE, "wait 500"),
            *steps("click-control 1051", "wait 300"), self.shot("intervals-absent"),
            *steps(f"click-control {OK}"), "wait-box 2000", "answer OK", "wait 300",
            *steps(f"click-control {CANCEL}", "wait 300"),
            *steps("click-control 1047"),  # every record
            *retyped(1016, "按书中顺序", erase=8), *steps(f"click-control {OK}", "wait 1000"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f[1] for f in log if f[0] == "box"][:1], ["请输入一个在 2 和 100 之间的整数。"])
        ebhs = run.ini_section(ini, "EBHS")
        self.assertFalse({f"T{n}" for n in range(6)} & set(ebhs), "the refused OK wrote no interval")
        self.assertEqual((ebhs["wordorder"], ebhs["chknj"], ebhs["chknouse"]), ("按书中顺序", "0", "0"))
        # Book order writes no index rows, and the total is still every record listed.
        self.assertEqual(self.index("userindex2"), [])
        self.assertEqual(int(ebhs["totalnumber"]), len(self.learner("SELECT ID FROM LED")))

    def test_the_lessons_switches_show_the_settings_and_the_group_box_writes_no_records(self):
        symbol_switch = (487 + 112, 66 + 84, 583 + 112, 100 + 84)  # "音标", on in the demo's settings
        away = f"move {walk.screen(400, 300)}"
        group_box = f"click {walk.screen(92, 400)}"
        before = self.learner("SELECT * FROM LED ORDER BY ID")
        code, log, stderr = self.run_program("\n".join([
            *run.DEMO_SIGN_IN, *steps(WORD_BROWSING_TILE, LIST_BROWSING, "wait 500", away), self.shot("switch-start"),
            *steps(f"click {walk.screen(535, 83)}", away, "wait 300"), self.shot("switch-clicked"),
            *steps(f"click {list_row(0)}", f"click {list_row(1)}", "wait 300"),  # two words shown
            *steps(group_box, "key END", "key BACK", "key BACK", "type 0", "key RETURN", "wait 800"),
            *steps(f"click {walk.screen(736, 32)}", "wait 300"),  # QMTLEXIT writes the settings
            *steps(LIST_BROWSING, "wait 500", away), self.shot("switch-again"), ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        start, clicked, again = (run.region(self.shot_rows(name), *symbol_switch)
                                 for name in ("switch-start", "switch-clicked", "switch-again"))
        self.assertNotEqual(start, clicked, "one click turns the phonetics off")
        self.assertEqual(again, clicked, "and the switch shows them off when the lesson comes again")
        self.assertEqual(run.ini_section(self.folder / "mavlen.ini", "QMTL5")["bsymbol"], "0")
        self.assertIn(["message", "0x68d", "0", "0"], log, "the group box took the Enter")
        # The shown words went with the reloaded rows: neither the reload nor the exit wrote a record.
        self.assertEqual(self.learner("SELECT * FROM LED ORDER BY ID"), before)

    def test_a_new_account_whose_database_cannot_be_made_says_so_and_stores_nothing(self):
        (self.folder / "zaz" / "adeef553").unlink()
        code, log, stderr = self.run_program("\n".join([*run.sign_up_and_in("neu", "pw"), "wait 500", ""]))
        self.assertEqual(code, 3, stderr)
        self.assertEqual([f[1:3] for f in log if f[0] == "box"][:1], [["又出毛病了。", "提示"]])
        with sqlite3.connect(self.folder / "zaz" / "userrec.mdb") as db:
            self.assertEqual(db.execute("SELECT COUNT(*) FROM qmusers WHERE username = 'neu'").fetchone()[0], 0)
        self.assertFalse((self.folder / "zaz" / "qmuser_neu.mdb").exists())


if __name__ == "__main__":
    unittest.main()
