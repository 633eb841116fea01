#!/usr/bin/env python3
"""The courseware pages' buttons, choice questions and fill-ins answer a learner
in the real program, headless: page buttons in their states with the right-answer
screen, a call and a file opened; radio and check buttons and a score judged by a
called page; a hover box typed into; the single and multiple choice screens.

Usage: test_page_objects.py PROGRAM_EXECUTABLE PROGRAM_FOLDER [SHOT_FOLDER]"""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)
import test_menu_walk as walk  # noqa: E402  (takes the shot folder off)
from test_menu_walk import screen  # noqa: E402

# The courseware demo's own buttons (kejian.txt) and the main menu's way in.
COURSEWARE = screen(494, 388)
NEXT_PAGE = screen(355, 565)
BACK = screen(715, 565)
EXIT = screen(688, 534)


class PageObjects(walk.ScreenRun):

    def pages(self, *names):
        """The demo's page list in the copy, cut down to these pages, so that the
        walk does not pass the other pages' questions on its way."""
        rows = [f"{i} {name}" for i, name in enumerate(names, 1)]
        text = "\r\n".join(["path=qmdata", f"sum={len(names)}", *rows]) + "\r\n"
        (self.folder / "pages.txt").write_bytes(text.encode("gbk"))

    def run_walk(self, steps):
        """Runs the steps; the program ends well with no message on the way.
        Its log and the names of the pages it showed."""
        code, log, stderr = self.run_program("\n".join(steps))
        self.assertEqual(code, 0, stderr)
        self.assertEqual(log[-1], ["exit", "0"])
        self.assertEqual([f for f in log if f[0] == "box"], [], "no message on the way")
        return log, [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "page"]

    def test_page_buttons_choices_and_hover_boxes_answer_the_learner(self):
        self.pages("buttons.qmd", "quiz.qmd", "fillin2.qmd", "fillin.qmd", "formula.qmd", "choice.qmd")
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {COURSEWARE}", "wait 1500",
            f"move {screen(120, 180)}", "wait 300", self.shot("01-buttons-hover"),
            f"click {screen(120, 180)}", "wait 800", self.shot("02-right-screen"),
            "key ESCAPE", "wait 500",
            f"click {screen(260, 480)}", "wait 800", self.shot("03-called"),    # CALL: a page into the action store
            f"click {screen(400, 480)}", "wait 500",                             # LINK_ the guide
            f"click {NEXT_PAGE}", "wait 1500",                                   # the quiz
            f"click {screen(175, 196)}", "wait 300",                             # radio B: 10 points
            f"click {screen(105, 292)}", "wait 300", f"click {screen(245, 292)}", "wait 300",
            f"click {screen(175, 292)}", "wait 300", f"click {screen(175, 292)}", "wait 300",
            f"click {screen(245, 196)}", "wait 300", f"click {screen(175, 196)}", "wait 300",
            f"move {screen(600, 500)}", "wait 300", self.shot("04-quiz-answered"),
            f"click {screen(140, 420)}", "wait 1000", self.shot("05-quiz-judged"),
            "key ESCAPE", "wait 500",
            f"click {NEXT_PAGE}", "wait 1500", self.shot("06-hover-page"),      # the hover boxes
            f"move {screen(320, 204)}", "wait 400", f"move {screen(325, 205)}", "wait 1000",
            "type APPLE", "wait 300", self.shot("07-typed"), "key RETURN", "wait 1000",
            self.shot("08-hover-right"), "key ESCAPE", "wait 500",
            f"move {screen(600, 500)}", "wait 500", self.shot("09-answer-drawn"),
            # Plain boxes: two wrong answers show the expected one; Tab goes on to the next box.
            # A judged box hands the focus on, so the learner clicks back for the second try.
            f"click {NEXT_PAGE}", "wait 1500", f"click {screen(325, 204)}", "wait 1000",
            "type pear", "wait 300", "key RETURN", "wait 1000", f"click {screen(325, 204)}", "wait 300",
            "key END", *["key BACK"] * 4, "wait 300", "type plum", "wait 300", "key RETURN", "wait 1000",
            "key TAB", "wait 300", "type dog", "wait 300", "key RETURN", "wait 800",
            f"move {screen(600, 520)}", "wait 300", self.shot("09b-fillin-judged"),
            # The formula box: digits between the signs of its template.
            f"click {NEXT_PAGE}", "wait 1500", f"click {screen(90, 253)}", "wait 300", "key HOME",
            "wait 300", "type 3", "wait 300", "key RIGHT", "wait 300", "type 7", "wait 300", self.shot("09c-formula-typed"), "key RETURN", "wait 800",
            self.shot("09d-formula-right"), "key ESCAPE", "wait 500",
            # The choice screens open at their questions' corners: B, then A and C.
            f"click {NEXT_PAGE}", "wait 1500", f"click {screen(440 + 140, 140 + 102)}", "wait 300",
            self.shot("10-single-choice"), f"click {screen(440 + 175, 140 + 168)}", "wait 800",
            "key ESCAPE", "wait 800",
            f"click {screen(440 + 70, 250 + 102)}", "wait 300", f"click {screen(440 + 210, 250 + 102)}", "wait 300",
            self.shot("11-multiple-choice"), f"click {screen(440 + 175, 250 + 168)}", "wait 800",
            "key ESCAPE", "wait 800", self.shot("12-choices-done"),
            f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
        log, pages = self.run_walk(steps)
        self.assertEqual(pages, ["buttons.qmd", "quiz.qmd", "fillin2.qmd", "fillin.qmd", "formula.qmd", "choice.qmd"])
        screens = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"]
        self.assertEqual([s for s in screens if s.startswith("dlg")],
                         ["dlgcorrect.txt"] * 4 + ["dlgsselect.txt", "dlgcorrect.txt", "dlgmselect.txt", "dlgcorrect.txt"],
                         "the right button, the judged quiz, the hover box, the formula, then both choices answered right")
        guide = self.folder / "docs" / "使用说明.txt"
        self.assertIn(["shell", run.program_path(guide)], log, "the page button opened the guide")

        if walk.SHOTS:
            return
        _, _, rows = run.read_png(self.scratch / "09b-fillin-judged.png")
        def border(top):
            """The left edge of the box at (250, top): dark while a box stands there."""
            return [rows[84 + y][112 + 250] for y in range(top + 4, top + 24)]
        self.assertTrue(any(sum(p) < 200 for p in border(240)), "the book box is still open")
        self.assertFalse(any(sum(p) < 200 for p in border(190)),
                         "the apple box is gone: its expected answer stands on the page")
        _, _, rows = run.read_png(self.scratch / "04-quiz-answered.png")
        self.assertNotEqual(run.region(rows, 112 + 150, 84 + 176, 112 + 200, 84 + 216),
                            run.region(rows, 112 + 220, 84 + 176, 112 + 270, 84 + 216),
                            "the checked radio B looks unlike the unchecked C")

    def test_the_animated_page_button_steps_through_its_frames(self):
        self.pages("buttons.qmd")
        stars = [self.shot(f"13-star-{i}") for i in range(8)]
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {COURSEWARE}", "wait 1500",
            f"move {screen(600, 500)}", "wait 300",
            *[line for shot in stars for line in (shot, "wait 170")],
            f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
        self.run_walk(steps)
        star = (112 + 90, 84 + 300, 112 + 150, 84 + 360)  # the star's first frame, 60 x 60
        looks = [run.region(run.read_png(Path(shot.split(" ", 1)[1]))[2], *star) for shot in stars]
        # A tick of 160 ms falls between any two shots, so eight shots pass over more than its six frames
        # (the demo's star repeats some of them: A B B A C C).
        distinct = {str(look) for look in looks}
        self.assertGreaterEqual(len(distinct), 2, "the star shows its frames one after another")

    def test_popup_pages_scroll_take_enter_and_pass_a_ticker_click_to_the_page(self):
        self.pages("popups.qmd", "popups2.qmd")
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {COURSEWARE}", "wait 2000", self.shot("20-popups"),
            *[f"click {screen(390, 440)}", "wait 150"] * 4,                     # the bar's arrow: four lines down
            "wait 300", self.shot("21-popups-scrolled"),
            f"click {screen(590, 300)}", "wait 300", "key RETURN", "wait 1200",   # the popup that waits for Enter
            self.shot("22-popups-after"),
            f"click {NEXT_PAGE}", "wait 3000", self.shot("23-popups2"),
            f"click {screen(720, 488)}", "wait 1000", self.shot("24-ticker-clicked"),  # over the button under it
            f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
        _, pages = self.run_walk(steps)
        self.assertEqual(pages, ["popups.qmd", "popups2.qmd"])
        if walk.SHOTS:
            return
        _, _, before = run.read_png(self.scratch / "20-popups.png")
        _, _, after = run.read_png(self.scratch / "21-popups-scrolled.png")
        # The long popup's text moved up by four lines of 10 pixels.
        left, top = 112 + 62, 84 + 192
        self.assertEqual(run.region(after, left, top, left + 300, top + 100),
                         run.region(before, left, top + 40, left + 300, top + 140))
        _, _, waiting = run.read_png(self.scratch / "20-popups.png")
        _, _, answered = run.read_png(self.scratch / "22-popups-after.png")
        after_text = (112 + 450, 84 + 250, 112 + 730, 84 + 290)
        self.assertNotEqual(run.region(waiting, *after_text), run.region(answered, *after_text),
                            "the after text came once Enter was pressed")
        _, _, clicked = run.read_png(self.scratch / "24-ticker-clicked.png")
        _, _, untouched = run.read_png(self.scratch / "23-popups2.png")
        called = (112 + 60, 84 + 310, 112 + 420, 84 + 350)
        self.assertNotEqual(run.region(untouched, *called), run.region(clicked, *called),
                            "the button under the ticker called its page")

    def test_a_popup_that_loads_another_page_leaves_the_main_pages_variables(self):
        # The sequence page of the copy (its button "定时") counts a right click on the page in its variable
        # and judges the count; its popup's link loads another page into the popup.
        text = "<QMText,{},10,120,300,150,5457446,16777215,1,16,1,-18,0,0,0,700,0,0,0,134,0,0,0,2,宋体,{},>{}</QMText>"
        self.write_page("sequence.qmd",
                        "<QMvar,v,次数,0,1,0,0,0,0,0,2,>",
                        r"<QMPopwnd,pop,60,190,400,400,$qmdata\popv1.qmd,1,0,0,0,0,0,0,5,6,6,0,0,0,1,3,>",
                        "<QMIFELSE,clickwait,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,继续,暂停,4,></QMIFELSE>",
                        "<QMIFELSE,add,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,变量赋值:次数=次数+1,继续,5,></QMIFELSE>",
                        "<QMIFELSE,check,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,标准正确对话框,标准错误对话框,6,check>"
                        "次数=1</QMIFELSE>")
        self.write_page("popv1.qmd", text.format("t1", 1, "第一页"),
                        r"<QMLink,go,10,10,300,100,换页,LOAD:qmdata\popv2.qmd,2,>换页</QMLink>")
        self.write_page("popv2.qmd", text.format("t2", 1, "第二页"))
        for link_clicked in (True, False):
            with self.subTest(link_clicked=link_clicked):
                steps = [
                    *run.DEMO_SIGN_IN, "wait 300",
                    f"click {COURSEWARE}", "wait 800", f"click {screen(131, 565)}", "wait 1000",
                    *([f"click {screen(160, 240)}"] if link_clicked else []), "wait 1000",
                    f"rclick {screen(688, 416)}", "wait 4000",
                    "key ESCAPE", "wait 500", f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
                log, pages = self.run_walk(steps)
                self.assertEqual(pages[-1:], ["sequence.qmd"])
                screens = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"]
                self.assertEqual([s for s in screens if s.startswith("dlg")], ["dlgcorrect.txt"],
                                 "the count is 1: the right-answer screen")


    def test_a_question_the_page_comes_back_to_is_asked_again(self):
        # The sequence page of the copy: a question, a count, and a jump back to the question while the count
        # is below 2.
        self.write_page("sequence.qmd",
                        "<QMvar,v,次数,0,1,0,0,0,0,0,1,>",
                        "<QMSelect,q,B,0,1,,,420,120,770,320,2,q>",
                        "<QMIFELSE,add,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,变量赋值:次数=次数+1,继续,3,></QMIFELSE>",
                        "<QMIFELSE,loop,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,goto:q,继续,4,loop>次数<2</QMIFELSE>")
        answer = [f"click {screen(420 + 140, 120 + 102)}", "wait 300", f"click {screen(420 + 175, 120 + 168)}"]
        steps = [
            *run.DEMO_SIGN_IN, "wait 300",
            f"click {COURSEWARE}", "wait 800", f"click {screen(131, 565)}", "wait 1200",
            *answer, "wait 1500", *answer, "wait 1000",
            f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
        log, _ = self.run_walk(steps)
        screens = [Path(f[1].replace("\\", "/")).name for f in log if f[0] == "menu"]
        self.assertEqual([s for s in screens if s.startswith("dlg")], ["dlgsselect.txt"] * 2)

    def test_a_jump_to_a_step_past_the_pages_objects_ends_the_page(self):
        text = ("<QMText,{0},60,{1},760,{2},5457446,16777215,1,16,1,-18,0,0,0,700,0,0,0,134,0,0,0,2,宋体,{3},{0}>"
                "{4}</QMText>")
        skipped, far = (112 + 60, 84 + 300, 112 + 760, 84 + 330), (112 + 60, 84 + 400, 112 + 760, 84 + 430)
        for statement in ("goto:far", "CALLFOR:far"):
            with self.subTest(statement=statement):
                self.write_page("sequence.qmd",
                                f"<QMIFELSE,jump,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,{statement},继续,1,></QMIFELSE>",
                                text.format("skipped", 300, 330, 2, "跳过的字"),
                                text.format("far", 400, 430, 99, "第九十九步的字"))
                shot = self.shot("49-jumped-" + statement.split(":")[0].lower())
                steps = [*run.DEMO_SIGN_IN, "wait 300", f"click {COURSEWARE}", "wait 800",
                         f"click {screen(131, 565)}", "wait 1500", shot,
                         f"click {BACK}", "wait 500", f"click {EXIT}", "wait 3000", ""]
                self.run_walk(steps)
                if walk.SHOTS:
                    continue
                _, _, rows = run.read_png(Path(shot.split(" ", 1)[1]))
                ink = lambda box: (38, 70, 83) in {p for row in run.region(rows, *box) for p in row}  # noqa: E731
                self.assertEqual((ink(skipped), ink(far)), (False, False), "the walk ended at the jump")

if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
