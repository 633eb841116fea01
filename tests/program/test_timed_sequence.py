#!/usr/bin/env python3
"""The demo's timed sequences as a learner plays them, headless: the playback
panel's place and read-out, the objects appearing at their times, pause,
clicks on the read-out, the thumb dragged back and forth, a question on the
way, the panel closing at the end (or staying, for the sequence that says
so); and the media page's video at its rectangle.

Usage: test_timed_sequence.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import struct
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)
from test_menu_walk import SHOTS, ScreenRun, screen  # noqa: E402

# The panel on the 1024 x 768 screen: the main window + (146, 378), 320 x 84.
PANEL = (112 + 146, 84 + 378)
READOUT = (PANEL[0] + 159, PANEL[1] + 45, PANEL[0] + 244, PANEL[1] + 68)
READOUT_BACK = (0, 64, 128)
READOUT_TEXT = (128, 255, 255)
PAUSE = f"{PANEL[0] + 82} {PANEL[1] + 58}"
PLAY = f"{PANEL[0] + 34} {PANEL[1] + 58}"
SECONDS_BAND = f"{PANEL[0] + 180} {PANEL[1] + 55}"
LENGTH = 20000  # the demo sequence's length in ms


def thumb_x(ms):
    """The slider's thumb on the screen at a position: its channel runs from 7 to 237 of the slider at (42, 0)."""
    return PANEL[0] + 42 + 7 + ms * 230 // LENGTH


THUMB_Y = PANEL[1] + 19
APPLE = tuple(v + d for v, d in zip((60, 190, 240, 370), (112, 84, 112, 84)))     # ts_1500_apple
HELLO = tuple(v + d for v, d in zip((60, 140, 760, 170), (112, 84, 112, 84)))     # ts_500_hello
WORD = tuple(v + d for v, d in zip((260, 190, 760, 240), (112, 84, 112, 84)))     # ts_3500_word


def read_bmp(path):
    """Rows of (r, g, b) of a 24-bit bottom-up BMP."""
    data = path.read_bytes()
    offset, width, height = struct.unpack("<I", data[10:14])[0], *struct.unpack("<ii", data[18:26])
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        line = data[offset + y * stride:offset + y * stride + width * 3]
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]) for x in range(width)])
    return rows


def timed_log(folder):
    """(ms, fields) of every line of the run's log."""
    lines = (folder / "log.txt").read_text(encoding="utf-8").splitlines()
    return [(int(line.split("\t")[0]), line.split("\t")[1:]) for line in lines]


class TimedSequence(ScreenRun):

    def png(self, step):
        return run.read_png(Path(step.split(" ", 1)[1]))[2]

    def test_the_sequence_plays_pauses_steps_and_is_dragged_back_and_its_panel_closes_at_the_end(self):
        shots = {name: self.shot(name) for name in (
            "30-sequence-1s", "31-paused", "32-still-paused", "33-at-zero", "34-stepped-to-4s",
            "35-thumb-held", "36-dragged-back", "37-played-again", "38-question", "39-ended",
            "40-video-sequence-ended")}
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                       # LOAD:kejian.txt
            f"click {screen(131, 565)}", "wait 1200", shots["30-sequence-1s"],
            f"click {PAUSE}", "wait 300", shots["31-paused"], "wait 700", shots["32-still-paused"],
            # Paused: right clicks on the seconds take the position back to 0, left clicks to 4 s.
            *[line for _ in range(3) for line in (f"rclick {SECONDS_BAND}", "wait 200")],
            "wait 300", shots["33-at-zero"],
            *[line for _ in range(4) for line in (f"click {SECONDS_BAND}", "wait 200")],
            "wait 300", shots["34-stepped-to-4s"],
            # Playing again, the thumb is taken back to about 1 s; held, the clock leaves it there.
            f"click {PLAY}", f"down {thumb_x(4000)} {THUMB_Y}", f"move {thumb_x(2500)} {THUMB_Y}",
            f"move {thumb_x(1000) + 1} {THUMB_Y}", "wait 600", shots["35-thumb-held"],
            f"up {thumb_x(1000) + 1} {THUMB_Y}", "wait 300", shots["36-dragged-back"],
            "wait 3200", shots["37-played-again"],
            # Forward to just before the question; it is asked, answered, and the sequence ends.
            f"down {thumb_x(4600)} {THUMB_Y}", f"move {thumb_x(15400) + 1} {THUMB_Y}",
            f"up {thumb_x(15400) + 1} {THUMB_Y}", "wait 1300", shots["38-question"],
            f"click {screen(420 + 140, 120 + 102)}", "wait 300",            # B
            f"click {screen(420 + 175, 120 + 168)}", "wait 800",            # OK: the right-answer screen
            "key ESCAPE", "wait 5000", shots["39-ended"],
            f"click {screen(525, 565)}", "wait 4500", shots["40-video-sequence-ended"],
            f"click {screen(715, 565)}", "wait 500",                        # EXIT: back
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        timed = timed_log(self.scratch)

        began = next(ms for ms, f in timed if f[:2] == ["sequence", "start"])
        # The panel: at the main window + (146, 378), its picture's whole size (320 x 84) shown.
        self.assertIn(["window", "", str(PANEL[0]), str(PANEL[1])], [f[:4] for f in log if f[0] == "window"])
        picture = read_bmp(run.FOLDER / "skin" / "panel.bmp")
        self.assertEqual((len(picture[0]), len(picture)), (320, 84))
        self.assertEqual(run.region(self.png(shots["33-at-zero"]), PANEL[0] + 250, PANEL[1] + 40, PANEL[0] + 320,
                                    PANEL[1] + 84), run.region(picture, 250, 40, 320, 84),
                         "the picture's lower right corner, beyond the size the menu file gives")

        shot = {name: self.png(step) for name, step in shots.items()}
        seeks = [(ms, int(f[2])) for ms, f in timed if f[:2] == ["sequence", "seek"]]
        self.assertEqual(seeks[2][1], 0, "three steps back from about a second reach 0 and stay there")
        self.assertEqual([at for _, at in seeks[3:7]], [1000, 2000, 3000, 4000], "four steps forward")
        drag, ahead = seeks[7][1], seeks[8][1]
        self.assertEqual((drag % 100, ahead % 100), (0, 0), "a release is cut to 100 ms")
        self.assertTrue(500 <= drag < 1500 and 14900 <= ahead < 16000, (drag, ahead))

        # Played from the start: only the greeting before the pause, at its time.
        played = [(ms - began, f[2]) for ms, f in timed if f[:2] == ["sequence", "play"] and ms < seeks[0][0]]
        self.assertEqual([name for _, name in played], ["ts_500_hello"], "nothing more while paused")
        self.assertLess(abs(played[0][0] - 500), 300)
        # Landing on 2 s starts the narration there; passing over the others starts nothing.
        landed = [f[2] for ms, f in timed if f[:2] == ["sequence", "play"] and seeks[0][0] <= ms < seeks[7][0]]
        self.assertEqual(landed, ["ts_2000_voice"])
        # After the drag back each object starts when the clock passes it, the narration heard with it.
        again = [(ms - seeks[7][0] + drag, f[2]) for ms, f in timed
                 if f[:2] == ["sequence", "play"] and seeks[7][0] <= ms < seeks[8][0]]
        self.assertEqual([name for _, name in again], ["ts_1500_apple", "ts_2000_voice", "ts_3500_word"])
        for at, name in again:
            self.assertLess(abs(at - int(name.split("_")[1])), 300, f"{name} at {at} ms")
        voices = [ms - seeks[7][0] + drag for ms, f in timed if f[0] == "sound" and f[1].endswith("hello.wav")]
        self.assertLess(abs(voices[-1] - 2000), 300, "the narration at its time")

        page = (112, 84, 912, 462)
        first, zero, stepped = shot["30-sequence-1s"], shot["33-at-zero"], shot["34-stepped-to-4s"]
        self.assertNotEqual(run.region(first, *HELLO), run.region(zero, *HELLO), "the greeting at 1 s, not at 0")
        self.assertEqual(run.region(first, *APPLE), run.region(zero, *APPLE), "the picture not yet at 1 s")
        # Paused, nothing moves: the page and the read-out stand.
        self.assertEqual(run.region(shot["31-paused"], *page), run.region(shot["32-still-paused"], *page))
        self.assertEqual(run.region(shot["31-paused"], *READOUT), run.region(shot["32-still-paused"], *READOUT))
        # At 0 the read-out reads "00:00 000" in its colours at its place.
        self.assertEqual(self.readout_text(zero), "00:00 000")
        # At 4 s the picture and the word are shown.
        self.assertNotEqual(run.region(stepped, *APPLE), run.region(zero, *APPLE))
        self.assertNotEqual(run.region(stepped, *WORD), run.region(zero, *WORD))

        # Held at about 1 s while the clock runs on, the thumb stays under the pointer.
        thumb = lambda rows, x: run.region(rows, x - 5, PANEL[1] + 9, x + 6, PANEL[1] + 30)  # noqa: E731
        self.assertIn(thumb(stepped, thumb_x(4000)), [thumb(shot["35-thumb-held"], thumb_x(1000) + d)
                                                     for d in (-1, 0, 1, 2)])
        # Let go there, the picture and the word go, and come back when the clock passes them.
        back, replayed = shot["36-dragged-back"], shot["37-played-again"]
        self.assertEqual(run.region(back, *APPLE), run.region(zero, *APPLE), "the picture hidden again")
        self.assertEqual(run.region(back, *WORD), run.region(zero, *WORD), "the word hidden again")
        # (its transition may still be uncovering its last rows)
        self.assertEqual(run.region(replayed, *APPLE[:3], APPLE[3] - 30), run.region(stepped, *APPLE[:3], APPLE[3] - 30),
                         "the picture back")
        self.assertEqual(run.region(replayed, *WORD), run.region(stepped, *WORD), "the word back")

        # The question is asked once; after it the sequence ends and its panel closes.
        names = [f[2] for _, f in timed if f[:2] == ["sequence", "play"]]
        self.assertEqual(names.count("ts_16000_choice"), 1)
        self.assertIn("ts_18000_end", names)
        self.assertIn("dlgsselect.txt", [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"])
        ended = [int(f[2]) for _, f in timed if f[:2] == ["sequence", "end"]]
        self.assertEqual(len(ended), 2)
        self.assertGreaterEqual(ended[0], LENGTH)
        colours = lambda rows: {p for row in run.region(rows, *READOUT) for p in row}  # noqa: E731
        self.assertNotIn(READOUT_BACK, colours(shot["39-ended"]), "the panel is gone")
        # The video's sequence says "endshow=true": its panel stays after its end.
        self.assertIn(READOUT_BACK, colours(shot["40-video-sequence-ended"]), "the panel stays")

    def test_an_answer_box_of_the_sequence_is_judged_and_a_drag_past_a_question_starts_it_not(self):
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                       # LOAD:kejian.txt
            f"click {screen(131, 565)}", "wait 10500",                     # the box appears at 9 s
            f"click {screen(700, 402)}", "type apple", "key RETURN", "wait 500",
            f"click {PAUSE}", "wait 300",
            *[line for _ in range(12) for line in (f"rclick {SECONDS_BAND}", "wait 200")],
            "wait 300",                                                     # at 0
            f"down {thumb_x(0)} {THUMB_Y}", f"move {thumb_x(8000)} {THUMB_Y}",
            f"move {thumb_x(16900)} {THUMB_Y}", f"up {thumb_x(16900)} {THUMB_Y}", "wait 1500",
            f"click {screen(420 + 140, 120 + 102)}", "wait 300",            # B
            f"click {screen(420 + 175, 120 + 168)}", "wait 800",            # OK: the right-answer screen
            "key ESCAPE", "wait 1500",
            f"click {screen(715, 565)}", "wait 500",                        # EXIT: back
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        timed = timed_log(self.scratch)
        # The box's Enter names the fill-in (layer 0, its index), and the judged answer takes the box away.
        answers = [f[2:] for _, f in timed if f[:2] == ["message", "0x680"]]
        self.assertEqual(answers, [["0", "9"]])
        seek = next(ms for ms, f in timed if f[:2] == ["sequence", "seek"] and int(f[2]) > 16000)
        # The drag lands past the question at 16 s: the seek starts only what falls due at its own position; the
        # page's repaint asks the shown question, once.
        self.assertNotIn("ts_16000_choice", [f[2] for ms, f in timed if f[:2] == ["sequence", "play"]])
        asked = [ms for ms, f in timed if f[0] == "menu" and f[1].endswith("dlgsselect.txt")]
        self.assertEqual(len(asked), 1)
        self.assertLess(asked[0], seek + 1000)

    def test_a_page_loaded_from_a_paused_sequence_takes_the_panel_away(self):
        # The sequence page with a page button before the sequence, which loads another page.
        lines = [
            "<mavlen_data>", "<Version>Ver=1.0</Version>", "</mavlen_data>",
            "<QMText,title,40,86,760,130,5457446,16777215,1,1,1,-30,0,0,0,700,0,0,0,134,0,0,0,2,黑体,1,title>"
            "定时测试</QMText>",
            r"<QMButton,go,600,150,720,190,2,0,0,$skin\pg_load.bmp,600,150,LOAD:qmdata\page2.qmd,,"
            r"$menuwav\default1.wav,,2,>",
            "<QMTS,seq,0,0,0,0,0,,20000,3,,0>sf=0;endshow=false</QMTS>",
            "<QMText,ts_500_hello,60,300,760,330,5457446,16777215,1,16,1,-18,0,0,0,700,0,0,0,134,0,0,0,2,宋体,4,>"
            "Hello</QMText>",
            "<QMTSEND,tsend,0,0,0,0,,5,>"]
        (self.folder / "qmdata" / "sequence.qmd").write_bytes(("\r\n".join(lines) + "\r\n").encode("gbk"))
        shots = {name: self.shot(name) for name in ("45-panel-paused", "46-next-page")}
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                       # LOAD:kejian.txt
            f"click {screen(131, 565)}", "wait 1200",                      # 定时
            f"click {PAUSE}", "wait 300", shots["45-panel-paused"],
            f"click {screen(660, 170)}", "wait 1000", shots["46-next-page"],
            f"click {screen(715, 565)}", "wait 500",                        # EXIT: back
            f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        pages = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "page"]
        self.assertEqual(pages[-2:], ["sequence.qmd", "page2.qmd"])
        colours = lambda step: {p for row in run.region(self.png(step), *READOUT) for p in row}  # noqa: E731
        self.assertIn(READOUT_BACK, colours(shots["45-panel-paused"]), "the paused panel")
        self.assertNotIn(READOUT_BACK, colours(shots["46-next-page"]), "the panel went with its page")

    def test_a_repaint_after_a_seek_keeps_what_follows_a_shown_conditional_in_the_sequence_and_after_it(self):
        # The sequence page of the copy: a conditional at 2 s shows the right-answer screen; a text at 3 s inside
        # the sequence and one after its end marker.
        text = ("<QMText,{},60,{},760,{},5457446,16777215,1,16,1,-18,0,0,0,700,0,0,0,134,0,0,0,2,宋体,{},>"
                "{}</QMText>")
        self.write_page(
            "sequence.qmd",
            "<QMText,title,40,86,760,130,5457446,16777215,1,1,1,-30,0,0,0,700,0,0,0,134,0,0,0,2,黑体,1,title>"
            "定时测试</QMText>",
            "<QMTS,seq,0,0,0,0,0,,20000,2,,0>sf=0;endshow=false</QMTS>",
            "<QMvar,ts_1000_v,次数,0,1,0,0,0,0,0,3,>",
            "<QMIFELSE,ts_2000_c,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,标准正确对话框,继续,4,></QMIFELSE>",
            text.format("ts_3000_late", 300, 330, 5, "三秒的字 THREE SECONDS"),
            "<QMFiller,ts_4000_h,250,190,400,218,2,1,无,无,1,1,6,>apple</QMFiller>",
            "<QMTSEND,tsend,0,0,0,0,,7,>",
            text.format("after", 500, 530, 8, "序列之后的字 AFTER"))
        late, after = (112 + 60, 84 + 300, 112 + 760, 84 + 330), (112 + 60, 84 + 500, 112 + 760, 84 + 530)
        shots = {name: self.shot(name) for name in ("45-before-3s", "46-at-5s", "47-back-to-4s", "48-back-to-3s")}
        # Paused, each right click on the seconds seeks one second back; the repaint runs the conditional again
        # (its screen is closed), whose end lets the walk go on after the sequence.
        seek_back = [f"rclick {SECONDS_BAND}", "wait 1200", "key ESCAPE", "wait 800"]
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800", f"click {screen(131, 565)}", "wait 1200", shots["45-before-3s"],
            "wait 1400", "key ESCAPE", "wait 2600", shots["46-at-5s"],        # the conditional's screen at 2 s
            f"click {PAUSE}", "wait 300", *seek_back, shots["47-back-to-4s"], *seek_back, shots["48-back-to-3s"],
            f"click {screen(715, 565)}", "wait 500", f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        seeks = [int(f[2]) for _, f in timed_log(self.scratch) if f[:2] == ["sequence", "seek"]]
        self.assertEqual(len(seeks), 2)
        self.assertTrue(3000 <= seeks[1] < seeks[0] <= 4500, seeks)
        shot = {name: self.png(step) for name, step in shots.items()}
        # Both texts are drawn in (38, 70, 83); the repaint draws them aliased, the walk smoothed.
        ink = lambda name, box: (38, 70, 83) in {p for row in run.region(shot[name], *box) for p in row}  # noqa: E731
        self.assertEqual([ink(name, late) for name in shots], [False, True, True, True], "the text at 3 s stays")
        self.assertEqual([ink(name, after) for name in shots], [False, False, True, True],
                         "the text after the end, once the walk went on, stays on a repaint")

    def readout_text(self, rows):
        """The read-out's text read cell by cell, 8 pixels each from x 169 of the panel: a cell like the first
        (a "0"), a blank one, or the colon's; every pixel of the read-out lies between its two colours."""
        left, top, right, bottom = READOUT
        for row in run.region(rows, *READOUT):
            for p in row:
                t = (p[1] - READOUT_BACK[1]) / (READOUT_TEXT[1] - READOUT_BACK[1])
                expected = [b + t * (f - b) for b, f in zip(READOUT_BACK, READOUT_TEXT)]
                self.assertTrue(0 <= t <= 1 and all(abs(c - e) <= 3 for c, e in zip(p, expected)), p)
        self.assertIn(READOUT_TEXT, {p for row in run.region(rows, *READOUT) for p in row})
        cells = [run.region(rows, left + 10 + 8 * i, top, left + 18 + 8 * i, bottom) for i in range(9)]
        blank = [[READOUT_BACK] * 8] * (bottom - top)
        self.assertEqual(run.region(rows, left, top, left + 10, bottom), [[READOUT_BACK] * 10] * (bottom - top))
        self.assertEqual(run.region(rows, left + 82, top, right, bottom), [[READOUT_BACK] * 3] * (bottom - top))
        self.assertNotIn(cells[2], (cells[0], blank))
        return "".join("0" if c == cells[0] else " " if c == blank else ":" if c == cells[2] else "?" for c in cells)

    def test_the_media_pages_small_video_stands_at_its_rectangle_until_its_button_plays_it(self):
        video = (112 + 440, 84 + 452, 112 + 544, 84 + 530)
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {screen(494, 388)}", "wait 800",                        # LOAD:kejian.txt
            f"click {screen(55, 565)}", "wait 1500", self.shot("41-media"),
            "wait 500", self.shot("42-media-still"),
            f"click {screen(640, 490)}", "wait 800", self.shot("43-media-small-video"),
            "wait 500", self.shot("44-media-small-video-later"),
            f"click {screen(715, 565)}", "wait 500", f"click {screen(688, 534)}", "wait 3000", ""]
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        shot = [run.read_png(self.scratch / f"{name}.png")[2] if not SHOTS else
                run.read_png(SHOTS / f"{name}.png")[2]
                for name in ("41-media", "42-media-still", "43-media-small-video", "44-media-small-video-later")]
        standing, still, playing, later = (run.region(rows, *video) for rows in shot)
        self.assertGreater(len({p for row in standing for p in row}), 10, "its first picture is shown")
        self.assertEqual(standing, still, "and stands until played")
        self.assertNotEqual(playing, later, "played, it moves")


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
