#!/usr/bin/env python3
"""A learner's small screens in the real program, headless: the due-word
reminder after signing in, the sound option screen of the main menu and the
bookmark screen of the courseware demo.

Usage: test_small_screens.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import sys
import unittest  # noqa: F401  (the runner below)
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
import test_menu_walk as walk  # noqa: E402  (takes the paths and the shot folder off the command line)

screen = walk.screen


class SmallScreens(walk.ScreenRun):
    def messages(self, log):
        return [f[1] for f in log if f[0] == "message"]

    def test_the_demo_learner_is_reminded_of_due_words_and_a_new_learner_is_not(self):
        steps = [*run.DEMO_SIGN_IN_ONLY, "wait 400", self.shot("reminder"),
                 "click-control 1", "wait 400", self.shot("after-reminder"),
                 f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        windows = [f[:6] for f in log if f[0] == "window"]
        self.assertIn(run.REMINDER_WINDOW, windows, "the reminder shows after the sign-in")
        self.assertLess(windows.index(run.MAIN_WINDOW), windows.index(run.REMINDER_WINDOW),
                        "the main menu comes first")
        self.assertEqual([f for f in log if f[0] == "box"], [])
        self.assertEqual(log[-1], ["exit", "0"], "after OK the main menu takes the exit click")

        steps = [*run.sign_up_and_in("tom", "pw"), "wait 800", f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertNotIn(run.REMINDER_WINDOW, [f[:6] for f in log if f[0] == "window"], "nothing is due yet")

    def test_the_sound_settings_show_the_switches_and_the_bookmark_screen_goes_to_a_page(self):
        options = (250 + 112, 150 + 84)   # the option screen's corner on the screen
        bookmark = (250 + 112, 160 + 84)  # the bookmark screen's
        steps = [*run.DEMO_SIGN_IN,
                 f"click {screen(272, 534)}", "wait 500", self.shot("options"),          # 声音设置
                 f"click {options[0] + 270} {options[1] + 94}", "wait 300",              # the demo's music off
                 self.shot("options-music"),
                 f"click {options[0] + 270} {options[1] + 94}", "wait 300",              # and on: a tune
                 f"click {options[0] + 180} {options[1] + 242}", "wait 300",             # 完成
                 f"click {screen(494, 388)}", "wait 800",                                 # 课件演示
                 f"click {screen(605, 565)}", "wait 500", self.shot("bookmark"),         # 书签
                 f"click {bookmark[0] + 245} {bookmark[1] + 94}", "wait 200",            # 下一页
                 f"click {bookmark[0] + 245} {bookmark[1] + 94}", "wait 200",
                 f"click {bookmark[0] + 245} {bookmark[1] + 48}", "wait 200",            # bookmark on
                 self.shot("bookmark-set"),
                 f"click {bookmark[0] + 150} {bookmark[1] + 146}", "wait 800",           # 确定
                 self.shot("page3"),
                 f"click {screen(605, 565)}", "wait 500", self.shot("bookmark-again"),
                 "key ESCAPE", "wait 300",
                 f"click {screen(715, 565)}", "wait 300",                                 # back to the main menu
                 f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [])
        prompts = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"]
        self.assertIn("dlgoption.txt", prompts)
        self.assertEqual(prompts.count("dlgbm.txt"), 2)
        self.assertTrue([f for f in log if f[0] == "midi"], "the music switch starts a tune")
        self.assertIn("0x691", " ".join(self.messages(log)), "the bookmark screen's message reached the view")
        self.assertEqual(log[-1], ["exit", "0"])


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
