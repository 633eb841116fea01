#!/usr/bin/env python3
"""The button walker: reads every menu and prompt file of the demo program
folder, clicks each of their buttons through the real program headless, and
judges every click by the log lines that followed it (a page or prompt
shown, a window, a sound, a link opened, a message, the end of the run) or,
for a command whose work is only drawn, by the screen changing outside the
button. It names every button that did nothing.

The walker follows the program from the data alone: a button's action says
where it leads (a menu, "RETURN", "LOAD:", a lesson "QMTL_", "QMTLEXIT",
"EXIT", a prompt "DLGTMP_"), so a button added to a menu file is walked
without a change here. Only the screens that the program opens by itself
(the sign-in's prompts, a command's screen, a page's question) are listed
below with the steps that open them.

Usage: test_button_walker.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import shutil
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field, replace
from pathlib import Path
from typing import List, Optional, Tuple

from PIL import Image, ImageChops, ImageDraw

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parents[1] / "tools" / "demo"))
import test_program_run as run  # noqa: E402  (takes the two paths off the command line)
import menufile  # noqa: E402

# The main window (800 x 600) is centred on the 1024 x 768 headless screen.
MAIN = (112, 84)
# A point of the main window off every button, where the pointer rests between clicks so that a button
# left behind has done its "Unselected=" work before the next click is judged.
REST = (MAIN[0] + 4, MAIN[1] + 596)
# How long the program is given after a click.
SETTLE_MS = 250
# Runs at once (the machine is shared), and about how many clicks one run takes.
PARALLEL_RUNS = 3
CASES_PER_RUN = 30


def norm(path: str) -> str:
    """A program-relative file as a key: "\\" separators, no leading one, lower case."""
    return path.replace("/", "\\").lstrip("\\").lower()


class Folder:
    """The demo program folder's menu files, read as the program reads them."""

    def __init__(self, root: Path):
        self.root = root
        self.menus = {}

    def host(self, file: str) -> Path:
        return self.root / file.replace("\\", "/").lstrip("/")

    def menu(self, file: str, name: str) -> menufile.Menu:
        key = (norm(file), name)
        if key not in self.menus:
            self.menus[key] = menufile.parse_menu(self.host(file).read_bytes(), name)
        return self.menus[key]

    def names(self, file: str) -> List[str]:
        return list(dict.fromkeys(menufile.menu_names(self.host(file).read_bytes())))

    def menu_files(self) -> List[str]:
        """Every text file of the folder that holds menus, program-relative."""
        found = []
        for path in sorted(self.root.rglob("*.txt")):
            if menufile.menu_names(path.read_bytes()):
                found.append(str(path.relative_to(self.root)).replace("/", "\\"))
        return found

    def picture_size(self, name: str) -> Tuple[int, int]:
        with Image.open(self.host(name)) as img:
            return img.size


# ---- where the program stands, as the walker expects it ------------------------------------------------------

@dataclass(frozen=True)
class Page:
    """The menu page in the main window: its file and menu, the history behind it (name, loader, level) and
    the document's mode."""
    file: str
    menu: str
    history: tuple
    mode: int = 0


@dataclass(frozen=True)
class Prompt:
    """A prompt screen over a page (or over the sign-in, SIGN_IN), and where it stands."""
    file: str
    menu: str
    origin: Tuple[int, int]
    page: object
    # A scrollable screen: its window's height, how far its picture scrolls, how far one scroll button
    # moves it, and how far it has moved (its buttons move with the picture).
    height: int = 0
    max_scroll: int = 0
    step: int = 0
    scroll: int = 0
    modeless: bool = False  # the page under it takes clicks too


# Where the walker stands: a Page, a Prompt, or the sign-in.
SIGN_IN = "sign-in"


@dataclass
class Effect:
    """What a click must leave in the log: any one of `lines` (kind and the fields it must start or end with),
    or a change of the screen outside the button when `screen` is set; with `quiet` (a pause), no change on
    the screen and no sound for that many milliseconds instead."""
    lines: list = field(default_factory=list)
    screen: bool = False
    quiet: int = 0
    unseen: str = ""  # why nothing shows at the click: then only no message is wanted

    def describe(self):
        if self.unseen:
            return "no message"
        if self.quiet:
            return f"nothing moving or sounding for {self.quiet} ms"
        parts = [" ".join(str(p) for p in line) for line in self.lines]
        if self.screen:
            parts.append("a change on the screen")
        return " or ".join(parts) or "nothing"


@dataclass
class Outcome:
    where: object  # None: the program ends, or leaves the walker nothing to click
    effect: Effect
    after: List[str] = field(default_factory=list)  # steps that close a window the click opened
    ends_run: bool = False


# A view or lesson command: what shows that it ran, a screen it opens, and steps after it (closing a dialog
# it opens, or waiting for its work).
@dataclass
class Command:
    effect: Effect
    opens: Optional[Tuple[str, Tuple[int, int]]] = None
    after: List[str] = field(default_factory=list)


def unknown(action) -> Effect:
    """What a command the walker does not know must show: nothing can, so its button is named."""
    return Effect([("unknown command", action)])


def shows(*kinds):
    return Effect([tuple(k) if isinstance(k, tuple) else (k,) for k in kinds])


DRAWN = Effect(screen=True)
ESCAPE = ["key ESCAPE", f"wait {SETTLE_MS}"]
COMMANDS = {
    # The main menu's and the courseware's commands.
    "SELBOOK": Command(shows("window"), after=ESCAPE),
    "NOTEBOOK": Command(shows("window"), after=ESCAPE),
    "OPTIONS": Command(shows(("menu", "zaz\\dlgoption.txt")), opens=("zaz\\dlgoption.txt", (250, 150))),
    "GOTOPAGE": Command(shows(("menu", "zaz\\dlgbm.txt")), opens=("zaz\\dlgbm.txt", (250, 160))),
    **{name: Command(shows("page")) for name in ("QMDT", "QMD", "PD", "PU", "CR", "CL")},
    # The word-browsing lesson.
    **{name: Command(DRAWN) for name in ("词义回想", "拼写回想", "大写", "音标", "上一组", "下一组", "插入书签",
                                         "上一书签", "下一书签", "前一个", "后一个", "停止")},
    **{name: Command(Effect(unseen="a rating is kept in the review records when the group is left"))
       for name in ("AD有印象", "AD较熟悉", "AD熟悉", "AD已牢记", "AD无需记")},
    "暂停": Command(Effect(quiet=3500)),
    "播放": Command(Effect([("media",), ("sound",)], screen=True), after=["wait 3200"]),
    "读音": Command(DRAWN),
    # The word page shows no bookmarks; the list page marks them.
    "menu_pw/插入书签": Command(Effect(unseen="the word list marks the bookmark")),
    "朗读单词": Command(shows("media", "sound")),
    "跟读": Command(shows("media", "sound", "box")),
    "TOMP3": Command(shows("window"), after=ESCAPE),
    # The tests, dictation and spelling.
    **{name: Command(DRAWN) for name in ("SELA", "SELB", "SELC", "SELD", "显示词义", "显示音标")},
    "重做": Command(Effect([("media",)], screen=True)),
    "朗读单词QMTL9": Command(shows("media", "sound")),
}

# Commands of the prompt screens, which the screens carry out themselves (a switch shows its new state).
PROMPT_COMMANDS = {
    "MIDICTRL": DRAWN,
    "SWAVCTRL": DRAWN,
    "RWAVCTRL": DRAWN,
    "TPP": DRAWN,
    "TMM": DRAWN,
    "BOOKMARK": DRAWN,
    "TSCPLAY": shows(("sequence", "resume")),
    "TSCPAUSE": shows(("sequence", "pause")),
}

# Buttons whose work shows only after another's are clicked after it, in this order: back after forward,
# up after down, play after pause, a bookmark step after a group change.
LATER = ["ACT_CL", "ACT_PU", "ACT_TMM", "MM_VSCROLL_UP", "ACT_TSCPLAY", "ACT_下一组", "ACT_上一组", "ACT_下一书签",
         "ACT_上一书签", "ACT_后一个", "ACT_前一个", "ACT_停止"]
# What is done (and not judged) just before a button so that it has work to do: another button's action, or
# script steps (a wrong answer typed, so that starting the group again shows).
PREPARE = {"ACT_下一书签": "ACT_下一组", "ACT_上一书签": "ACT_下一组",
           "QMTL_TL9.txt/ACT_重做": ["type zz", "key RETURN", "wait 1500"]}


class Road:
    """The walker's model of the program: where each button leads from where it is clicked."""

    def __init__(self, folder: Folder):
        self.folder = folder

    def level(self, file, menu):
        return self.folder.menu(file, menu).level

    def start(self) -> Page:
        return Page("menufile.txt", "mainmenu", (("mainmenu", "", self.level("menufile.txt", "mainmenu")),))

    def menu_change(self, page: Page, name: str) -> Page:
        level = self.level(page.file, name)
        history = list(page.history)
        while len(history) > 1 and history[-1][2] > level:
            history.pop()
        if history[-1][2] < level:
            history.append((name, "", level))
        return Page(page.file, name, tuple(history), page.mode)

    def follow(self, where, item: menufile.Item) -> Outcome:
        if isinstance(where, Prompt):
            return self.follow_in_prompt(where, item)
        return self.follow_on_page(where, item)

    def press_sound(self, item) -> Effect:
        if item.press in ("", "none"):
            return Effect()
        if item.press == "default":
            return shows("sound", "media")
        return shows(("sound", item.press), ("media", item.press))

    def follow_on_page(self, page: Page, item) -> Outcome:
        action = item.action
        history = list(page.history)
        if "$Cha=复习0" in item.note:
            # The smart-review choice comes first; the walker leaves it, and the click goes no further.
            return Outcome(page, shows("window"), list(ESCAPE))
        if action == "RETURN":
            if len(history) < 2:
                return Outcome(page, Effect())
            action = history[-2][0]
        if action.startswith("LINK_"):
            target = action[5:]
            return Outcome(page, shows(("shell", target if target.startswith("http") else "\\" + target)))
        if action.startswith("MM_"):
            return Outcome(page, DRAWN)
        if action.startswith("ACT_"):
            command = COMMANDS.get(f"{page.menu}/{action[4:]}", COMMANDS.get(action[4:]))
            if command is None:
                return Outcome(page, unknown(action))
            if command.opens:
                file, offset = command.opens
                origin = (MAIN[0] + offset[0], MAIN[1] + offset[1])
                return Outcome(Prompt(file, "mainmenu", origin, page), command.effect)
            return Outcome(page, command.effect, list(command.after))
        if action == "EXIT":
            while len(history) > 1 and history[-1][2] != 0:
                history.pop()
            if history[-1][1].startswith("LOADBY:"):
                back = history[-1][1][7:]
                history.pop()
                name = history[-1][0]
                return Outcome(Page(back, name, tuple(history), page.mode), shows(("menu", back, name)))
            return Outcome(None, shows(("exit", "0")), ends_run=True)
        if action == "SW_MINIMIZE":
            return Outcome(None, DRAWN, ends_run=True)
        if action in ("none", ""):
            return Outcome(page, self.press_sound(item))
        if "DLGTMP_" in action:
            left, top, _, bottom, kind = item.dialog[:5]
            step = item.dialog[10]  # the line step; the sixth number says which scroll bars show
            origin = (MAIN[0] + left, MAIN[1] + top)
            if kind in (1, 2):
                background = self.folder.menu(action, "mainmenu").background
                height = bottom - top
                max_scroll = max(0, self.folder.picture_size(background)[1] - height)
                prompt = Prompt(action, "mainmenu", origin, page, height, max_scroll, step)
            else:
                prompt = Prompt(action, "mainmenu", origin, page)
            return Outcome(prompt, shows(("menu", action, "mainmenu")))
        if action == "QMTLEXIT":
            while len(history) > 1 and history[-1][2] != 0:
                history.pop()
            if len(history) > 1:
                history.pop()
            back, name = history[-1][1], history[-1][0]
            return Outcome(Page(back, name, tuple(history), 0), shows(("menu", back, name)))
        if "QMTL_" in action:
            history[-1] = (history[-1][0], page.file, history[-1][2])
            level = self.level(action, "mainmenu")
            history.append(("mainmenu", "", level))
            lesson = Page(action, "mainmenu", tuple(history), menufile.number(action[7:]))
            return Outcome(lesson, shows(("menu", action, "mainmenu")))
        if action.startswith("LOAD:"):
            rest = action[5:]
            colon = rest.find(":")
            file, name = (rest[:colon], rest[colon + 1:]) if colon >= 0 else (rest, "mainmenu")
            history.append((name, "LOADBY:" + page.file, self.level(file, name)))
            return Outcome(Page(file, name, tuple(history), page.mode), shows(("menu", file, name)))
        if action not in self.folder.names(page.file):
            return Outcome(page, Effect([("menu", page.file, action)]))
        return Outcome(self.menu_change(page, action), shows(("menu", page.file, action)))

    def follow_in_prompt(self, prompt: Prompt, item) -> Outcome:
        action = item.action
        if action == "EXIT" or action.startswith("EXIT&"):
            return Outcome(prompt.page, DRAWN)
        if action in ("MM_VSCROLL_DOWN", "MM_VSCROLL_UP"):
            # One press moves the picture six steps.
            moved = prompt.scroll + (6 if action.endswith("DOWN") else -6) * prompt.step
            moved = min(max(moved, 0), prompt.max_scroll)
            return Outcome(replace(prompt, scroll=moved), DRAWN if moved != prompt.scroll else Effect())
        if action.startswith("MM_"):
            return Outcome(prompt, DRAWN)
        if action.startswith("ACT_"):
            effect = PROMPT_COMMANDS.get(action[4:])
            return Outcome(prompt, effect or unknown(action))
        if action in ("none", ""):
            return Outcome(prompt, self.press_sound(item))
        if action in self.folder.names(prompt.file):
            return Outcome(replace(prompt, menu=action), DRAWN)
        return Outcome(prompt, Effect([("menu", prompt.file, action)]))


# ---- screens the program opens by itself ------------------------------------------------------------------


@dataclass
class Entrance:
    """A prompt screen that no button's action names: where the walker stands to open it (SIGN_IN, or a page
    as (file, menu)), the steps that open it, where it stands, and the steps that close what its closing
    button leaves open."""
    file: str
    stand: object
    open: List[str]
    origin: Tuple[int, int]
    after_close: List[str] = field(default_factory=list)
    modeless: bool = False


def page_point(x, y):
    return f"{MAIN[0] + x} {MAIN[1] + y}"


def entrances(folder: Folder) -> List[Entrance]:
    def button(file, menu, test):
        """The screen point of the first button of (file, menu) that `test` picks."""
        for item in folder.menu(file, menu).items():
            if test(item):
                left, top, right, bottom = item.box
                return (left + right) // 2, (top + bottom) // 2
        raise LookupError(f"no such button in {file} [{menu}]")

    def click_page(file, menu, test):
        x, y = button(file, menu, test)
        return [f"click {page_point(x, y)}", f"wait {SETTLE_MS}", f"move {REST[0]} {REST[1]}"]

    def click_at(origin, file, test):
        x, y = button(file, "mainmenu", test)
        return [f"click {origin[0] + x} {origin[1] + y}", f"wait {SETTLE_MS}"]

    courseware = ("kejian.txt", "mainmenu")
    next_page = click_page(*courseware, lambda i: i.action == "ACT_PD")
    first_page = click_page(*courseware, lambda i: "$row=1;" in i.note and i.action == "ACT_QMDT")
    # The page with a one-answer question (right answer B) and the page with both kinds of question.
    question = (MAIN[0] + 420, MAIN[1] + 320)
    to_question = [*first_page, *next_page * 6, "wait 1200"]
    # Past the question on the way (it is left unanswered) to the page with two.
    to_two_questions = [*to_question, *ESCAPE * 2, *next_page * 10, "wait 1200"]

    def answer(caption):
        return [*click_at(question, "dlgsselect.txt", lambda i: i.caption == caption),
                *click_at(question, "dlgsselect.txt", lambda i: i.action == "EXIT"), "wait 300"]

    two_questions = (MAIN[0] + 440, MAIN[1] + 140), (MAIN[0] + 440, MAIN[1] + 250)
    # The sign-in's prompts stand at its offsets from the (hidden) main window; its help is centred.
    sign_in_prompt = (MAIN[0] + 170, MAIN[1] + 300)
    return [
        Entrance("zaz\\dlghelp.txt", SIGN_IN, ["click-control 1031", "wait 600"], (MAIN[0] + 219, MAIN[1] + 163)),
        Entrance("zaz\\dlgnouser.txt", SIGN_IN, [*run.name_typed("nobody"), "click-control 1", "wait 600"],
                 sign_in_prompt),
        Entrance("zaz\\dlgpwerror.txt", SIGN_IN, [*run.name_typed("演示"), "wait 300", "click-control 1009",
                                                  "wait 300", "type x", "wait 300", "click-control 1", "wait 600"],
                 sign_in_prompt),
        # A new account of a name that is taken.
        Entrance("zaz\\dlghaveuser.txt", SIGN_IN, [*run.name_typed("演示"), "wait 300", "click-control 1009",
                                                   "wait 300", *["key BACK"] * 4, "wait 300", "click-control 1010",
                                                   "wait 500", "click-control 1", "wait 600"], sign_in_prompt),
        Entrance("zaz\\dlgyn.txt", SIGN_IN, [*run.name_typed("演示"), "click-control 1011", "wait 600"],
                 sign_in_prompt),
        Entrance("TSCmenu.txt", courseware,
                 click_page(*courseware, lambda i: "$row=15;" in i.note) + ["wait 500"], (MAIN[0] + 146, MAIN[1] + 378),
                 modeless=True),
        Entrance("dlgsselect.txt", courseware, to_question, question, after_close=[*ESCAPE * 2]),
        Entrance("dlgwrong.txt", courseware, [*to_question, *answer("A")], question, after_close=[*ESCAPE]),
        Entrance("dlgcorrect.txt", courseware, [*to_question, *answer("B")], question),
        Entrance("dlgmselect.txt", courseware,
                 [*to_two_questions,
                  *click_at(two_questions[0], "dlgsselect.txt", lambda i: i.caption == "B"),
                  *click_at(two_questions[0], "dlgsselect.txt", lambda i: i.action == "EXIT"), "wait 300",
                  *click_at(two_questions[0], "dlgcorrect.txt", lambda i: i.action == "EXIT"), "wait 800"],
                 two_questions[1], after_close=[*ESCAPE * 2]),
    ]


# ---- the tour ------------------------------------------------------------------------------------------------

@dataclass
class Case:
    """One click and what it must leave."""
    label: str
    effect: Effect
    steps: List[str]
    left_out: List[Tuple[int, int, int, int]]  # screen boxes the screen comparison leaves out
    own_sounds: List[str] = field(default_factory=list)  # the button's own cue sounds, which prove nothing
    button: tuple = ()  # (screen, caption, action, box) of the button clicked


def screen_of(where) -> tuple:
    if where == SIGN_IN:
        return (SIGN_IN,)
    return (norm(where.file), where.menu)


def origin_of(where) -> Tuple[int, int]:
    return where.origin if isinstance(where, Prompt) else MAIN


def describe(where, item=None) -> str:
    if where == SIGN_IN:
        return "the sign-in"
    text = f"{where.file} [{where.menu}]"
    return text + (f" “{item.caption}” ({item.action})" if item else "")


class Walker:
    def __init__(self, folder: Folder):
        self.folder = folder
        self.road = Road(folder)
        self.entrances = entrances(folder)
        self.shots = 0

    def items(self, where):
        return [] if where == SIGN_IN else list(self.folder.menu(where.file, where.menu).items())

    def animated(self, where):
        """Screen boxes of the pictures that move by themselves: the page's and the page's under a prompt."""
        page = where.page if isinstance(where, Prompt) else where
        if not isinstance(page, Page):
            return []
        return [shift(MAIN, item.box) for item in self.items(page) if item.kind == 4]

    # -- moving about

    def moves(self, where):
        """(item or entrance, where it leads) for every way on from `where` that keeps the run going."""
        for item in self.items(where):
            if "$YESNO=YES" in item.note:
                continue  # a route never answers yes to a question
            out = self.road.follow(where, item)
            if out.where is not None and not out.ends_run and not out.after and out.effect != unknown(item.action):
                yield item, out.where
        stand = where if where == SIGN_IN else (norm(where.file), where.menu) if isinstance(where, Page) else None
        for entrance in self.entrances:
            if stand is not None and (entrance.stand == stand or (
                    isinstance(entrance.stand, tuple) and (norm(entrance.stand[0]), entrance.stand[1]) == stand)):
                yield entrance, Prompt(entrance.file, "mainmenu", entrance.origin, where, modeless=entrance.modeless)
        if isinstance(where, Prompt) and where.modeless:
            yield from self.moves(where.page)

    def route(self, start, goal):
        """The shortest list of moves from `start` to a place that shows the screen `goal`."""
        if screen_of(start) == goal:
            return []
        seen, frontier = {start}, [(start, [])]
        while frontier:
            nxt = []
            for where, path in frontier:
                for move, there in self.moves(where):
                    if there in seen:
                        continue
                    seen.add(there)
                    if screen_of(there) == goal:
                        return path + [(where, move, there)]
                    if len(path) < 12:
                        nxt.append((there, path + [(where, move, there)]))
            frontier = nxt
        return None

    def screens(self, start):
        """Every screen reachable from `start`, in the order they are first reached, with the file of the page
        it was first reached on (a prompt's page is the one under it)."""
        found, seen, frontier = {}, {start}, [start]
        while frontier:
            nxt = []
            for where in frontier:
                if screen_of(where) not in found:
                    page = where
                    while isinstance(page, Prompt):
                        page = page.page
                    found[screen_of(where)] = screen_of(page)[0]
                for _, there in self.moves(where):
                    if there not in seen and len(seen) < 5000:
                        seen.add(there)
                        nxt.append(there)
            frontier = nxt
        return found

    # -- cases

    def click_point(self, where, item):
        left, top, right, bottom = item.box
        x, y = origin_of(where)
        return x + (left + right) // 2, y + (top + bottom) // 2 - scrolled(where, item)

    def click_lines(self, where, item):
        x, y = self.click_point(where, item)
        return [f"click {x} {y}", f"wait {SETTLE_MS}", "answer-open OK", f"move {REST[0]} {REST[1]}", "wait 80"]

    def case_steps(self, n, effect, click_lines, after=()):
        steps = [f"mark {n}"]
        if effect.quiet:
            # A pause is judged from after its click: nothing may move or sound from then on.
            return steps + [*click_lines, f"mark {n}q", f"shot {{shots}}/{n}-before.png", f"wait {effect.quiet}",
                            f"shot {{shots}}/{n}-after.png", *after]
        if effect.screen:
            steps.append(f"shot {{shots}}/{n}-before.png")
        steps += click_lines
        if effect.screen:
            steps.append(f"shot {{shots}}/{n}-after.png")
        return steps + list(after)

    def click_case(self, n, where, item, out: Outcome, before=()) -> Case:
        left_out = self.animated(where)
        after = list(out.after)
        if item.kind in (5, 6):
            # A switch shows its new state; a toggle is turned back, so that later buttons find things as
            # they were.
            if item.kind == 6:
                after += self.click_lines(out.where, item) if out.where == where else []
        else:
            left_out.append(shift(origin_of(where), item.box))
            up = scrolled(where, item)
            left_out[-1] = (left_out[-1][0], left_out[-1][1] - up, left_out[-1][2], left_out[-1][3] - up)
        steps = [*before, *self.case_steps(n, out.effect, self.click_lines(where, item), after)]
        own = [] if item.action in ("none", "") else [
            s for s in (item.hover, item.press) if s not in ("", "none", "default")] + (
            ["\\menuwav\\default0.wav", "\\menuwav\\default1.wav"] if "default" in (item.hover, item.press) else [])
        return Case(describe(where, item), out.effect, steps, left_out, own, button_key(where, item))

    def prepare(self, where, item):
        """Steps (not judged) that make `item` clickable and give it work: scrolling it into the window, or the
        button its work follows; and where they leave the walker."""
        steps = []
        if isinstance(where, Prompt) and where.height and not item.action.startswith("MM_"):
            centre = (item.box[1] + item.box[3]) // 2
            for _ in range(20):
                if 0 <= centre - where.scroll < where.height:
                    break
                wanted = "MM_VSCROLL_DOWN" if centre - where.scroll >= where.height else "MM_VSCROLL_UP"
                scroller = next(i for i in self.items(where) if i.action == wanted)
                steps += self.click_lines(where, scroller)
                where = self.road.follow(where, scroller).where
        prepare = PREPARE.get(f"{where.file}/{item.action}", PREPARE.get(item.action))
        if isinstance(prepare, list):
            steps += prepare
        elif prepare:
            helper = next((i for i in self.items(where) if i.action == prepare), None)
            if helper is not None:
                steps += self.click_lines(where, helper)
                where = self.road.follow(where, helper).where
        return steps, where

    def entrance_case(self, n, where, entrance) -> Case:
        effect = shows(("menu", entrance.file, "mainmenu"))
        return Case(f"opening {entrance.file} from {describe(where)}", effect,
                    self.case_steps(n, effect, entrance.open), [])

    def order(self, where, pending):
        """The next button to click on the screen: first those that keep it, those that undo another's work
        after the others, those that leave it at the end, and a "yes" last of all."""
        def rank(item):
            out = self.road.follow(where, item)
            stays = out.where is not None and screen_of(out.where) == screen_of(where)
            return ("$YESNO=YES" in item.note, not stays, LATER.index(item.action) + 1 if item.action in LATER else 0)
        return min(pending, key=lambda i: (rank(i), pending.index(i)))

    def plan(self, start, goals):
        """The cases of one run from `start` over the screens `goals`; the buttons that end a run are given
        back to be clicked last or in runs of their own; screens that cannot be reached are named."""
        cases, ending, unreachable, where = [], [], [], start
        for goal in goals:
            pending = None
            while pending is None or pending:
                path = self.route(where, goal)
                if path is None:
                    unreachable.append(f"{goal} from {describe(where)}")
                    break
                for here, move, there in path:
                    if isinstance(move, Entrance):
                        cases.append(self.entrance_case(len(cases), here, move))
                    else:
                        cases.append(self.click_case(len(cases), here, move, self.road.follow(here, move)))
                    where = there
                if pending is None:
                    pending = [i for i in self.items(where) if is_button(i)]
                    if not pending:
                        break
                item = self.order(where, pending)
                pending.remove(item)
                out = self.road.follow(where, item)
                if out.ends_run:
                    ending.append((goal, item))
                    continue
                before, where = self.prepare(where, item)
                out = self.road.follow(where, item)
                cases.append(self.click_case(len(cases), where, item, out, before))
                if out.where is None:
                    unreachable.append(f"{goal} after {describe(where, item)}")
                    break
                if isinstance(where, Prompt) and (item.action == "EXIT" or item.action.startswith("EXIT&")):
                    entrance = next((e for e in self.entrances if norm(e.file) == norm(where.file)), None)
                    if entrance and entrance.after_close:
                        cases[-1].steps += entrance.after_close
                where = out.where
        return cases, ending, unreachable, where

    def finish(self, where, goal, item, n0):
        """The cases that reach `goal` from `where` and click the button that ends the run."""
        cases = []
        path = self.route(where, goal) or []
        for here, move, there in path:
            if isinstance(move, Entrance):
                cases.append(self.entrance_case(n0 + len(cases), here, move))
            else:
                cases.append(self.click_case(n0 + len(cases), here, move, self.road.follow(here, move)))
            where = there
        cases.append(self.click_case(n0 + len(cases), where, item, self.road.follow(where, item)))
        return cases


def button_key(where, item) -> tuple:
    return screen_of(where), item.caption, item.action, item.box


def scrolled(where, item) -> int:
    """How far a button has moved up with its screen's picture: the scroll buttons stay on the window."""
    if isinstance(where, Prompt) and not item.action.startswith(("MM_VSCROLL", "MM_HSCROLL")):
        return where.scroll
    return 0


def is_button(item) -> bool:
    """A picture with neither an action nor a sound (an animation) is not a button."""
    return item.action not in ("none", "") or item.press not in ("none", "")


def shift(origin, box):
    return origin[0] + box[0], origin[1] + box[1], origin[0] + box[2], origin[1] + box[3]


# ---- running and judging --------------------------------------------------------------------------------------

@dataclass
class Verdict:
    dead: List[str] = field(default_factory=list)  # buttons that did nothing, with what was expected
    unreachable: List[str] = field(default_factory=list)
    walked: set = field(default_factory=set)  # screens whose buttons were clicked
    clicked: set = field(default_factory=set)  # button_key of every button clicked
    clicks: int = 0


def matches(expected, line):
    """Whether a log line is the expected one: its kind, then each field equal or ending the same."""
    if line[0] != expected[0]:
        return False
    if expected[0] == "menu":
        path = norm(line[1]) if len(line) > 1 else ""
        return (path == norm(expected[1]) or path.endswith("\\" + norm(expected[1]))) and (
            len(expected) < 3 or (len(line) > 2 and line[2] == expected[2]))
    for want, got in zip(expected[1:], line[1:]):
        if got != want and not got.lower().endswith(want.lower()):
            return False
    return len(line) >= len(expected)


def screen_changed(before: Path, after: Path, left_out, changed_if_missing=False) -> bool:
    if not before.exists() or not after.exists():
        return changed_if_missing
    images = []
    for path in (before, after):
        img = Image.open(path).convert("RGB")
        draw = ImageDraw.Draw(img)
        for box in left_out:
            draw.rectangle(box, fill=(0, 0, 0))
        images.append(img)
    return ImageChops.difference(*images).getbbox() is not None


def segments(log):
    """The log lines after each mark, by the mark's number."""
    result, current = {}, None
    for line in log:
        if line[0] == "mark":
            current = line[1]
            result[current] = []
        elif current is not None:
            result[current].append(line)
    return result


def run_cases(folder: Path, scratch: Path, name: str, cases: List[Case], signed_in: bool):
    """Runs the program once over the cases; (dead buttons, stderr)."""
    work = scratch / name
    program = work / "program"
    shutil.copytree(folder, program, ignore=run.DATABASE_SIDE_FILES)
    shots = work / "shots"
    shots.mkdir()
    # A reminder slow to come up on a loaded machine is closed by the Esc after its OK.
    lines = [*run.DEMO_SIGN_IN, "wait 300", "key ESCAPE", "wait 300"] if signed_in else ["wait 800"]
    for case in cases:
        lines += [s.replace("{shots}", str(shots)) for s in case.steps]
    lines.append("wait 300")
    (work / "script.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    (work / "cases.txt").write_text("".join(f"{n}\t{case.label}\n" for n, case in enumerate(cases)), encoding="utf-8")
    log_file = work / "log.txt"
    done = subprocess.run([str(run.EXECUTABLE), "--headless", "--script", str(work / "script.txt"), "--log",
                           str(log_file), "--seed", "1"], cwd=program, capture_output=True, timeout=300)
    log = [line.split("\t")[1:] for line in log_file.read_text(encoding="utf-8").splitlines()] \
        if log_file.exists() else []
    found = segments(log)
    dead = []
    for n, case in enumerate(cases):
        got = found.get(str(n))
        if got is None:
            dead.append(f"{case.label}: never clicked (the run ended first)")
            continue
        if case.effect.unseen:
            boxes = [line for line in got if line[0] == "box"]
            if boxes:
                dead.append(f"{case.label}: wanted no message, got " + "; ".join(" ".join(b) for b in boxes))
            continue
        if case.effect.quiet:
            sounded = [line for line in found.get(f"{n}q", []) if line[0] in ("media", "sound") and line[1]]
            if not sounded and not screen_changed(shots / f"{n}-before.png", shots / f"{n}-after.png",
                                                  case.left_out, changed_if_missing=True):
                continue
            dead.append(f"{case.label}: wanted {case.effect.describe()}, got "
                        + ("; ".join(" ".join(line) for line in sounded) or "a change on the screen"))
            continue
        got = [line for line in got if not (line[0] in ("sound", "media") and len(line) > 1 and any(
            line[1].lower().endswith(own.lower()) for own in case.own_sounds))]
        if any(matches(expected, line) for expected in case.effect.lines for line in got):
            continue
        if case.effect.screen and screen_changed(shots / f"{n}-before.png", shots / f"{n}-after.png",
                                                 case.left_out):
            continue
        seen = "; ".join(" ".join(line) for line in got if line[0] not in ("message", "mode")) or "nothing"
        dead.append(f"{case.label}: wanted {case.effect.describe()}, got {seen}")
    return dead, done.stderr.decode("utf-8", "replace")


def walk(folder: Path, scratch: Path, goals=None) -> Verdict:
    """Clicks every button of the screens `goals` (all that the demo folder has when None) and judges them."""
    walker = Walker(Folder(folder))
    start, sign_in = walker.road.start(), SIGN_IN
    page_goals = walker.screens(start)
    sign_in_goals = [g for g in walker.screens(sign_in) if g != (SIGN_IN,)]
    if goals is not None:
        page_goals = {g: f for g, f in page_goals.items() if g in goals}
        sign_in_goals = [g for g in sign_in_goals if g in goals]
    # The screens of one page file go in one run, or in a few when they hold many buttons, so that the runs
    # are short and go side by side.
    groups = {}
    for goal in page_goals:
        groups.setdefault(page_goals[goal], []).append(goal)
    batches = []
    for goals_of_file in groups.values():
        batch = []
        for goal in goals_of_file:
            if batch and len(walker.plan(start, batch + [goal])[0]) > CASES_PER_RUN:
                batches.append(batch)
                batch = []
            batch.append(goal)
        batches.append(batch)
    runs, verdict, ending = [], Verdict(), []
    for n, batch in enumerate(batches):
        cases, ends, unreachable, where = walker.plan(start, batch)
        verdict.unreachable += unreachable
        if ends:
            goal, item = ends.pop(0)
            cases += walker.finish(where, goal, item, len(cases))
        ending += ends
        runs.append((f"run{n}", cases, True))
    for n, (goal, item) in enumerate(ending):
        runs.append((f"end{n}", walker.finish(start, goal, item, 0), True))
    if sign_in_goals:
        cases, ends, unreachable, _ = walker.plan(sign_in, sign_in_goals)
        verdict.unreachable += unreachable + [f"{describe(SIGN_IN)}: {item.caption} ends the run" for _, item in ends]
        runs.append(("sign-in", cases, False))
    verdict.walked = set(page_goals) | set(sign_in_goals)
    verdict.clicks = sum(len(cases) for _, cases, _ in runs)
    verdict.clicked = {case.button for _, cases, _ in runs for case in cases if case.button}
    # The longest runs (by the time their scripts wait) go first, so that the last to end is a short one.
    runs.sort(key=lambda r: -sum(int(step.split()[1]) for case in r[1] for step in case.steps
                                 if step.startswith("wait ")))
    with ThreadPoolExecutor(PARALLEL_RUNS) as pool:
        results = list(pool.map(lambda r: run_cases(folder, scratch, *r), runs))
    for dead, stderr in results:
        verdict.dead += dead
        for sign in ("Sanitizer", "runtime error"):
            if sign in stderr:
                verdict.dead.append(f"the program reported: {stderr[stderr.index(sign) - 200:][:600]}")
    return verdict


class ButtonWalker(unittest.TestCase):
    def setUp(self):
        self.scratch = Path(tempfile.mkdtemp(prefix="qm-walker-"))

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def test_every_button_of_every_menu_and_prompt_file_has_its_effect(self):
        folder = Folder(run.FOLDER)
        verdict = walk(run.FOLDER, self.scratch)
        self.assertEqual(verdict.unreachable, [], "screens the walker could not reach")
        self.assertEqual(verdict.dead, [], "buttons that did nothing")
        # Every menu of every menu file was walked; a prompt file kept twice is walked once.
        walked = {(file, menu) for file, menu in (g for g in verdict.walked if len(g) == 2)}
        missing = []
        for file in folder.menu_files():
            copy_of = [f for f in folder.menu_files() if f != file and folder.host(f).read_bytes() ==
                       folder.host(file).read_bytes() and (norm(f), "mainmenu") in walked]
            for menu in folder.names(file):
                if (norm(file), menu) not in walked and not copy_of:
                    missing.append(f"{file} [{menu}]")
        self.assertEqual(missing, [], "menus no walk reached")
        # Every button of every screen walked was clicked.
        unclicked = [f"{file} [{menu}] “{item.caption}”" for file, menu in sorted(walked)
                     for item in folder.menu(next(f for f in folder.menu_files() if norm(f) == file), menu).items()
                     if is_button(item) and ((file, menu), item.caption, item.action, item.box) not in verdict.clicked]
        self.assertEqual(unclicked, [], "buttons never clicked")

    def test_a_broken_button_is_named(self):
        broken = self.scratch / "broken"
        shutil.copytree(run.FOLDER, broken, ignore=run.DATABASE_SIDE_FILES)
        menu = broken / "menufile.txt"
        data = menu.read_bytes()
        tile = "单词浏览,\\skin\\tile_browse.bmp,40,150,3,0,none,default,note,0,40,150,196,290,".encode("gbk")
        self.assertIn(tile + b"browse}", data)
        menu.write_bytes(data.replace(tile + b"browse}", tile + b"brows}"))
        verdict = walk(broken, self.scratch / "walk", goals={("menufile.txt", "mainmenu")})
        named = [d for d in verdict.dead if "单词浏览" in d]
        self.assertEqual(len(named), 1, verdict.dead)
        self.assertIn("menufile.txt [mainmenu] “单词浏览” (brows): wanted menu menufile.txt brows", named[0])
        self.assertEqual([d for d in verdict.dead if "单词浏览" not in d], [], "the other buttons still work")


if __name__ == "__main__":
    if not run.EXECUTABLE.exists() or not (run.FOLDER / "mavlen.ini").exists():
        print("skipped: the program or the demo program folder is not built")
        sys.exit(77)
    unittest.main()
