#!/usr/bin/env python3
"""A learner's walk through the demo folder's menus with the mouse, headless:
sub-menus three levels deep and back, the prompt screens (modal and
scrollable), the cue sounds, a loaded menu file with a button that shows a
page while pointed at, a lesson and back, and exit.

Usage: test_menu_walk.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)

SHOTS = Path(sys.argv.pop(1)) if len(sys.argv) > 1 and not sys.argv[1].startswith("-") else None


def screen(x, y):
    """A page point as a screen point: the 800 x 600 window is centred on 1024 x 768."""
    return f"{x + 112} {y + 84}"


class ScreenRun(unittest.TestCase):
    """A program run on a copy of the demo folder whose screenshots go to the shot folder when one is given."""
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program

    def shot(self, name):
        folder = SHOTS or self.scratch
        folder.mkdir(parents=True, exist_ok=True)
        return f"shot {folder / (name + '.png')}"

    def write_page(self, name, *records):
        """A courseware page of the copy written anew: the demo pages' header, then the records, GBK with CRLF."""
        lines = ["<mavlen_data>", "<Version>Ver=1.0</Version>", "</mavlen_data>", *records]
        (self.folder / "qmdata" / name).write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))


class MenuWalk(ScreenRun):

    def test_every_kind_of_menu_action_is_reached_with_the_mouse(self):
        steps = [
            *run.DEMO_SIGN_IN, "wait 300", self.shot("01-main"),
            f"click {screen(613, 36)}", "wait 300", self.shot("02-more"),           # level 1
            f"click {screen(400, 272)}", "wait 300", self.shot("03-sounds"),         # level 2
            f"click {screen(400, 275)}", "wait 200",                                  # MP3 press cue
            f"click {screen(580, 275)}", "wait 200",                                  # .qmw press cue
            f"click {screen(220, 275)}", "wait 200",                                  # WAV press cue
            f"click {screen(415, 162)}", f"click {screen(565, 162)}", "wait 200",
            self.shot("04-sounds-chosen"),
            f"click {screen(400, 518)}", "wait 300", self.shot("05-more-again"),     # RETURN
            f"click {screen(400, 158)}", "wait 500", self.shot("06-guide-kind2"),    # scrolling prompt, kind 2
            f"click {screen(100 + 485, 70 + 31)}", "wait 300",                        # its close button
            f"click {screen(400, 518)}", "wait 300", self.shot("07-main-again"),     # RETURN to the main menu
            f"click {screen(112, 534)}", "wait 500", self.shot("08-help"),           # modal prompt, kind 0
            f"click {screen(120 + 485, 70 + 407)}", "wait 300",                       # its close button
            f"click {screen(682, 388)}", "wait 500", self.shot("09-guide-kind1"),    # scrolling prompt, kind 1
            f"click {screen(100 + 572, 70 + 432)}", "move 20 20", "wait 300",       # scroll down
            self.shot("10-guide-scrolled"),
            f"click {screen(100 + 572, 70 + 28)}", "wait 800", "move 20 20",        # up, resting on it
            f"click {screen(100 + 485, 70 + 31)}", "wait 300",
            f"click {screen(494, 388)}", "wait 500", self.shot("11-loaded"),         # LOAD:kejian.txt
            f"click {screen(355, 565)}", "wait 500",                                  # next page
            f"move {screen(720, 33)}", "wait 500", self.shot("11b-first-page-shown"),  # Selected=: page 1
            f"move {screen(400, 300)}", "wait 500",                                   # Unselected=: back to 2
            f"click {screen(720, 33)}", "wait 500",                                  # to the first page
            f"click {screen(715, 565)}", "wait 300",                                  # its EXIT: back
            f"click {screen(118, 220)}", "wait 300",                                  # word browsing
            f"click {screen(400, 178)}", "wait 500", self.shot("12-lesson"),         # QMTL_TL5.txt
            f"click {screen(736, 32)}", "wait 300",                                   # QMTLEXIT
            f"click {screen(400, 518)}", "wait 300",                                  # RETURN
            self.shot("13-main-last"),
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        menus = [(Path(f[1].replace("\\", "/")).name, f[2]) for f in log if f[0] == "menu"]
        pages = [m for m in menus if not m[0].startswith(("DLGTMP_", "dlg"))]
        self.assertEqual(pages, [
            ("menufile.txt", "mainmenu"), ("menufile.txt", "more"), ("menufile.txt", "sounds"),
            ("menufile.txt", "more"), ("menufile.txt", "mainmenu"), ("kejian.txt", "mainmenu"),
            ("menufile.txt", "mainmenu"), ("menufile.txt", "browse"), ("QMTL_TL5.txt", "mainmenu"),
            ("menufile.txt", "browse"), ("menufile.txt", "mainmenu")])
        media = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "media" and f[1]]
        self.assertIn("chime.mp3", media, "an MP3 cue goes to the media player")
        self.assertIn("bell.qmw", media, "a .qmw cue goes to the media player")
        sounds = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "sound"]
        self.assertIn("correct.wav", sounds, "a WAV cue goes to the sound engine")
        self.assertIn("hover.wav", sounds, "the hover cue of the more button")
        self.assertIn("enter.wav", sounds, "the sound-test page's entry sound")
        self.assertEqual([f[1] for f in log if f[0] == "mode"], ["5", "0"], "the lesson starts and ends")
        shown = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "page"]
        self.assertEqual(shown[:5], ["page1.qmd", "page2.qmd", "page1.qmd", "page2.qmd", "page1.qmd"],
                         "the first-page button shows page 1 while pointed at, the page before when left")
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        windows = [f for f in log if f[0] == "window"]
        self.assertIn(["window", "", "212", "154", "600", "460"], [w[:6] for w in windows], "the guide screen")

    def test_the_first_pages_own_next_button_moves_along_the_page_list(self):
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                                  # LOAD:kejian.txt
            f"click {screen(680, 482)}", "wait 600",                                  # page 1's own next button
            f"click {screen(355, 565)}", "wait 600",                                  # the page list's next page
            f"click {screen(715, 565)}", "wait 500",                                  # EXIT: back
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        shown = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "page"]
        self.assertEqual(shown[:3], ["page1.qmd", "page2.qmd", "page3.qmd"],
                         "after the page's own button the page list goes on from the page shown")

    def test_the_courseware_plays_sound_video_a_gif_and_a_timed_sequence_with_its_panel(self):
        panel = (112 + 146, 84 + 378)  # the playback panel's corner on the screen
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                                  # LOAD:kejian.txt
            f"click {screen(55, 565)}", "wait 1500", self.shot("20-media"),          # the media page
            f"click {screen(131, 565)}", "wait 4500", self.shot("21-sequence"),      # the timed sequence
            f"click {panel[0] + 82} {panel[1] + 58}", "wait 300",                      # ACT_TSCPAUSE
            self.shot("22-paused"), "wait 700", self.shot("23-still-paused"),
            f"click {panel[0] + 34} {panel[1] + 58}", "wait 300",                      # ACT_TSCPLAY
            f"click {screen(525, 565)}", "wait 4500", self.shot("24-video-sequence"),  # the sequence with its video
            f"click {screen(715, 565)}", "wait 500",                                  # EXIT: back
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        pages = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "page"]
        self.assertEqual(pages, ["page1.qmd", "media.qmd", "sequence.qmd", "sequence2.qmd"])
        sounds = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "sound"]
        self.assertIn("loop.wav", sounds, "the media page's looping sound")
        self.assertIn("hello.wav", sounds, "the sequence's narration at two seconds")
        media = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "media" and f[1]]
        self.assertIn("narrate.qmw", media, "a missing narration plays its .qmw twin")
        self.assertTrue(any(f[0] == "video" for f in log), "the media page's video plays")
        started = [f for f in log if f[0] == "sequence" and f[1] == "start"]
        self.assertEqual(started, [["sequence", "start", "0", "20000"], ["sequence", "start", "0", "3000"]],
                         "the second sequence takes its length from its video")
        ended = [int(f[2]) for f in log if f[0] == "sequence" and f[1] == "end"]
        self.assertEqual(len(ended), 1, "the video's sequence ends; the first was left before its end")
        self.assertGreaterEqual(ended[0], 3000)
        self.assertIn("demo.avi", [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "video"])
        windows = [w[:4] for w in log if w[0] == "window"]
        self.assertIn(["window", "", str(panel[0]), str(panel[1])], windows, "the panel over the lower stage")
        _, _, paused = run.read_png(Path(self.shot("22-paused").split(" ", 1)[1]))
        _, _, still = run.read_png(Path(self.shot("23-still-paused").split(" ", 1)[1]))
        readout = (panel[0] + 159, panel[1] + 45, panel[0] + 244, panel[1] + 68)
        self.assertEqual(run.region(paused, *readout), run.region(still, *readout), "paused, the read-out stands")
        self.assertGreater(len({p for row in run.region(paused, *readout) for p in row}), 1, "a time is shown")

    def test_an_unreadable_main_menu_says_why_and_ends_with_1(self):
        # The file is there but holds no main menu: nothing could be shown or left.
        (self.folder / "menufile.txt").write_bytes("[other]\r\n".encode("gbk"))
        code, log, stderr = self.run_program("wait-box 10000\nanswer OK\nwait 2000\n")
        self.assertEqual(code, 1, stderr)
        self.assertEqual([f[1] for f in log if f[0] == "box"], ["没找到匹配的菜单名:mainmenu"])
        self.assertEqual([f for f in log if f[0] == "menu"], [], "no page was shown")

    def test_a_menu_button_whose_menu_is_missing_keeps_the_page(self):
        text = (self.folder / "menufile.txt").read_bytes().decode("gbk")
        (self.folder / "menufile.txt").write_bytes(text.replace(",more}", ",nosuchmenu}").encode("gbk"))
        steps = [*run.DEMO_SIGN_IN, "wait 300", f"click {screen(613, 36)}", "wait-box 3000", "answer OK", "wait 300",
                 f"click {screen(40 + 72, 150 + 70)}", "wait 300", f"click {screen(400, 518)}", "wait 300",
                 f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f[1] for f in log if f[0] == "box"], ["没找到匹配的菜单名:nosuchmenu"])
        self.assertEqual([f[2] for f in log if f[0] == "menu"], ["mainmenu", "browse", "mainmenu"],
                         "the main menu stayed and its buttons still work")


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
