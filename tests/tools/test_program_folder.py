#!/usr/bin/env python3
"""Checks the demo program folder: every file the program opens by a fixed
name is there, pictures are BMPs with the 40-byte header, menu and prompt
files parse and hold the menus and buttons their callers ask for, and the
courseware pages, INI keys, sounds and videos have the forms that are read.

Usage: test_program_folder.py PROGRAM_DIR"""

import configparser
import re
import struct
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools" / "demo"))
import menufile  # noqa: E402

PROGRAM = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path("build/program")

# Files opened by a fixed name (the databases, the sound library, "razi.ttf",
# "gif89.dll" and what the program writes itself are not listed).
FIXED = [
    "menufile.txt", "mavlen.ini", "TSCmenu.txt",
    "menuwav/default0.wav", "menuwav/default1.wav", "menuwav/empty.wav",
    "bmp/default.bmp", "bmp/defaultbackbmp.bmp", "wav/default.wav", "wav/empty.wav", "avi/default.avi",
    "dlgcorrect.txt", "dlgwrong.txt", "dlgsselect.txt", "dlgmselect.txt",
    "zaz/dlgcorrect.txt", "zaz/dlgwrong.txt",
    "zaz/dlgyn.txt", "zaz/dlghelp.txt", "zaz/dlgnouser.txt", "zaz/dlgpwerror.txt", "zaz/dlghaveuser.txt",
    "zaz/qmtpdata/popwtext.qmd", "zaz/qmtpdata/seltext.qmd", "zaz/filecopy.avi",
    "zaz/bmp/登陆.bmp", "zaz/bmp/新建用户/npset.bmp", "zaz/bmp/选择书库.bmp",
    "zaz/BMP/主界面/用户配置学习内容.bmp", "zaz/BMP/主界面/用户设定时间间隔.bmp", "zaz/BMP/主界面/爱宾提醒.bmp",
    "zaz/bmp/选择/e-progress.bmp", "zaz/bmp/选择/progress.bmp",
    "zaz/bmp/单词填空/弹出选词义.bmp", "zaz/bmp/单词填空/弹出选单词.bmp", "zaz/bmp/笔记本管理.bmp",
] + ["qmmid/%s.mid" % n for n in ("invent3", "invent8", "yankeedo", "workonrr", "minwltz", "moonlite",
                                  "skaters", "oltimrlg", "homerang", "willtell")]

# Bitmap buttons of the skinned dialogs (caption + U/D/F) with the size of
# their up image, and the numbered bitmaps.
RESOURCE_BUTTONS = {
    "ZAZ_NEWC": (224, 50), "ZAZ_DEL": (224, 51), "ZAZ_CHG": (224, 63), "ZAZ_HELP": (224, 49),
    "ZAZ_ENTER": (84, 68), "ZAZ_EXITSEL": (84, 68), "NU_OK": (67, 49), "NU_CANCEL": (68, 49),
    "SBQD": (140, 56), "SBQX": (116, 56), "ZNFXSTODAY": (263, 40), "ZNFXSEBHS": (263, 39),
    "ZNFXSTOTAL": (263, 40), "ZNFXSSET": (238, 44), "ZNFXOK": (79, 44), "ZNFXCANCEL": (76, 44),
    "SEOK": (80, 41), "SECANCEL": (83, 41), "SEHJFG": (232, 41), "CEBHS": (102, 39),
    "NB_LT": (313, 46), "NB_NT": (313, 46), "NB_CLR": (313, 51), "NB_DEL": (313, 48), "NB_CHG": (313, 51),
    "NB_NB1": (73, 50), "NB_EXIT": (111, 67), "NB_2MP3": (129, 53),
}
RESOURCE_BITMAPS = {"bitmap145": (8, 8), "bitmap146": (8, 8), "bitmap147": None, "bitmap148": (244, 32),
                    "toolbar137": (80, 15)}

KEY = (176, 155, 176)


def find(rel):
    """The file for a path, each component matched without regard to ASCII
    case, as the program's file layer finds it."""
    here = PROGRAM
    for part in rel.replace("\\", "/").strip("/").split("/"):
        if (here / part).exists():
            here = here / part
            continue
        matches = [p for p in here.iterdir()] if here.is_dir() else []
        matches = [p for p in matches if p.name.lower() == part.lower()]
        if not matches:
            return None
        here = matches[0]
    return here


def bmp_info(path):
    data = path.read_bytes()
    if data[:2] != b"BM":
        raise AssertionError("%s is not a BMP" % path)
    header = struct.unpack_from("<I", data, 14)[0]
    width, height, planes, bits = struct.unpack_from("<iiHH", data, 18)
    return {"header": header, "width": width, "height": height, "bits": bits, "size": len(data),
            "offset": struct.unpack_from("<I", data, 10)[0]}


def bmp_pixel(path, x, y):
    """RGB of a pixel of a 24-bit BMP (y counted from the top)."""
    info = bmp_info(path)
    data = path.read_bytes()
    row = (info["width"] * 3 + 3) // 4 * 4
    at = info["offset"] + (info["height"] - 1 - y) * row + x * 3
    b, g, r = data[at:at + 3]
    return r, g, b


def bmp_rows(path):
    """Rows of (r, g, b) of a 24-bit BMP, top row first."""
    info = bmp_info(path)
    data = path.read_bytes()
    stride = (info["width"] * 3 + 3) // 4 * 4
    rows = []
    for y in range(info["height"] - 1, -1, -1):
        line = data[info["offset"] + y * stride:info["offset"] + y * stride + info["width"] * 3]
        rows.append([(line[x * 3 + 2], line[x * 3 + 1], line[x * 3]) for x in range(info["width"])])
    return rows


def menu(rel, name):
    return menufile.parse_menu(find(rel).read_bytes(), name)


def lesson_commands(items):
    """The texts the lessons compare: an "ACT_" action reaches them without its
    prefix, any other action as it is."""
    return {i.action[4:] if i.action.startswith("ACT_") else i.action for i in items}


class FixedNames(unittest.TestCase):
    def test_every_fixed_name_is_in_the_folder(self):
        missing = [rel for rel in FIXED if find(rel) is None or not find(rel).is_file()]
        self.assertEqual(missing, [])
        self.assertTrue((PROGRAM / "listword").is_dir(), "the clip folder listword must exist")

    def test_resource_bitmaps_are_there_with_their_sizes(self):
        for caption, (w, h) in RESOURCE_BUTTONS.items():
            for suffix in "UDF":
                path = find("res/%s%s.bmp" % (caption, suffix))
                self.assertIsNotNone(path, caption + suffix)
                info = bmp_info(path)
                self.assertEqual(info["height"], h, caption + suffix)
                if suffix != "D" or caption not in ("NB_CHG", "NB_DEL"):
                    self.assertEqual(info["width"], w, caption + suffix)
        self.assertEqual(bmp_info(find("res/NB_CHGD.bmp"))["width"], 298)
        for name, size in RESOURCE_BITMAPS.items():
            path = find("res/%s.bmp" % name)
            self.assertIsNotNone(path, name)
            if size:
                info = bmp_info(path)
                self.assertEqual((info["width"], info["height"]), size, name)

    def test_placed_buttons_stand_apart_inside_their_dialog(self):
        """Where a dialog puts its bitmap buttons edge to edge or at its own
        edge, each button's face (what differs from the background under it)
        keeps a row of background from its neighbours and from the window's
        edge and border."""
        from resources import PLACES
        for rel, placed in PLACES.items():
            back = bmp_rows(find(rel))
            height, width = len(back), len(back[0])
            faces = []
            for caption, x, y in placed:
                up = bmp_rows(find("res/%sU.bmp" % caption))
                inked = [(x + i, y + j) for j, row in enumerate(up) for i, c in enumerate(row)
                         if y + j >= height or x + i >= width or c != back[y + j][x + i]]
                self.assertTrue(inked, caption)
                xs, ys = [p[0] for p in inked], [p[1] for p in inked]
                faces.append((caption, min(xs), min(ys), max(xs), max(ys)))
            for caption, x0, y0, x1, y1 in faces:
                with self.subTest(dialog=rel, button=caption):
                    self.assertTrue(x0 >= 3 and y0 >= 3 and x1 < width - 3 and y1 < height - 3,
                                    "face %s at the window's edge" % ((x0, y0, x1, y1),))
            for i, (a, ax0, ay0, ax1, ay1) in enumerate(faces):
                for b, bx0, by0, bx1, by1 in faces[i + 1:]:
                    with self.subTest(dialog=rel, buttons=(a, b)):
                        self.assertTrue(ax1 + 1 < bx0 or bx1 + 1 < ax0 or ay1 + 1 < by0 or by1 + 1 < ay0,
                                        "faces touch")


class Pictures(unittest.TestCase):
    def test_every_bmp_has_the_40_byte_header(self):
        bmps = [p for p in PROGRAM.rglob("*") if p.suffix.lower() == ".bmp"]
        self.assertGreater(len(bmps), 100)
        for path in bmps:
            info = bmp_info(path)
            with self.subTest(path=str(path.relative_to(PROGRAM))):
                self.assertEqual(info["header"], 40)
                self.assertIn(info["bits"], (1, 4, 8, 24))
                self.assertGreater(info["height"], 0, "rows must be stored bottom-up")
                row = (info["width"] * info["bits"] + 31) // 32 * 4
                self.assertEqual(info["size"], info["offset"] + row * info["height"])

    def test_other_media_have_their_signatures(self):
        signatures = {".wav": b"RIFF", ".mid": b"MThd", ".avi": b"RIFF", ".gif": b"GIF89a", ".jpg": b"\xff\xd8\xff",
                      ".mpg": b"\x00\x00\x01\xba"}
        for path in PROGRAM.rglob("*"):
            sig = signatures.get(path.suffix.lower())
            if sig:
                with self.subTest(path=str(path.relative_to(PROGRAM))):
                    self.assertEqual(path.read_bytes()[:len(sig)], sig)

    def test_wav_files_are_pcm_with_fmt_and_data_chunks(self):
        for path in PROGRAM.rglob("*.wav"):
            data = path.read_bytes()
            with self.subTest(path=str(path.relative_to(PROGRAM))):
                self.assertEqual(data[8:12], b"WAVE")
                chunks, at = {}, 12
                while at + 8 <= len(data):
                    cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
                    chunks[cid] = (at + 8, size)
                    at += 8 + size + (size & 1)
                self.assertIn(b"fmt ", chunks)
                self.assertIn(b"data", chunks)
                start, size = chunks[b"fmt "]
                self.assertGreaterEqual(size, 16)
                self.assertEqual(struct.unpack_from("<H", data, start)[0], 1, "PCM")


class MenuFiles(unittest.TestCase):
    def menu_files(self):
        for path in sorted(PROGRAM.rglob("*.txt")):
            data = path.read_bytes()
            if menufile.menu_names(data):
                yield path, data

    def test_every_menu_parses_and_its_pictures_exist(self):
        count = 0
        for path, data in self.menu_files():
            self.assertEqual(menufile.bracket_trail_bytes(data), [], "%s: a character reads as a bracket" % path)
            data.decode("gbk")
            for name in dict.fromkeys(menufile.menu_names(data)):
                m = menufile.parse_menu(data, name)
                count += 1
                where = "%s [%s]" % (path.relative_to(PROGRAM), name)
                bg = find(m.background)
                self.assertIsNotNone(bg, where + ": background " + m.background)
                page = bmp_info(bg)
                for item in m.items():
                    if item.kind == 0:
                        continue
                    strip = find(item.picture)
                    self.assertIsNotNone(strip, where + ": " + item.picture)
                    info = bmp_info(strip)
                    self.assertEqual(info["bits"], 24, where + ": " + item.picture)
                    frame = info["height"] // item.frame_count
                    self.assertEqual(info["height"] % item.frame_count, 0, where + ": " + item.picture)
                    self.assertLessEqual(item.x + info["width"], page["width"], where + ": " + item.caption)
                    self.assertLessEqual(item.y + frame, page["height"], where + ": " + item.caption)
                    if item.kind != 4:
                        self.assertEqual(item.box, (item.x, item.y, item.x + info["width"], item.y + frame),
                                         where + ": " + item.caption + " hit box and picture differ")
        self.assertGreater(count, 20)

    def test_button_corners_carry_the_key_colour(self):
        m = menu("menufile.txt", "mainmenu")
        for item in m.items():
            self.assertEqual(bmp_pixel(find(item.picture), 0, 0), KEY, item.caption)

    def test_stage_and_lesson_screens_are_800_by_600(self):
        first = menufile.menu_names(find("menufile.txt").read_bytes())[0]
        self.assertEqual(first, "mainmenu")
        for rel in ["menufile.txt"] + ["QMTL_TL%d.txt" % n for n in range(5, 10)]:
            info = bmp_info(find(menu(rel, "mainmenu").background))
            self.assertEqual((info["width"], info["height"]), (800, 600), rel)
            self.assertEqual(menu(rel, "mainmenu").level, 0, rel)

    def test_main_menus_reach_every_screen(self):
        """Walks the actions from the start-up menu, checking each target."""
        seen_files, seen_actions, lessons, titles = set(), set(), set(), set()
        todo = [("menufile.txt", "mainmenu")]
        done = set()
        while todo:
            rel, name = todo.pop()
            if (rel, name) in done:
                continue
            done.add((rel, name))
            m = menu(rel, name)
            if m.extra3:
                self.assertIn("//", m.extra3, "%s [%s]: a page script needs //" % (rel, name))
                seen_actions.add(m.extra3.split("//")[0])
                self.check_page_list(m.extra3)
            for item in m.items():
                action = item.action
                code = menufile.classify(action)
                seen_actions.add(action)
                titles.update(re.findall(r"\$B=([^;]*);", item.note))
                if code == 6666 and action != "RETURN":
                    todo.append((rel, action))
                elif code == -3 and rel == "menufile.txt":
                    self.assertIn(action[7], "56789", action)
                    self.assertIsNotNone(find(action), action)
                    lessons.add(action)
                elif code == -5:
                    target = action[5:].split(":")
                    self.assertIsNotNone(find(target[0]), action)
                    seen_files.add(target[0])
                    todo.append((target[0], target[1] if len(target) > 1 else "mainmenu"))
                    self.assertEqual(menu(target[0], target[1] if len(target) > 1 else "mainmenu").level, 0)
                elif "DLGTMP_" in action:
                    self.assertEqual(len(item.dialog), 11, action)
                    self.assertIsNotNone(find(action), action)
                    menu(action, "mainmenu")
                    seen_files.add(action)
        self.assertEqual(lessons, {"QMTL_TL%d.txt" % n for n in range(5, 10)})
        self.assertTrue({"逐词浏览", "列表浏览", "选择词义", "选择单词", "听力测试", "单词听写", "智能拼写"} <= titles)
        for action in ("ACT_NOTEBOOK", "ACT_SELBOOK", "EXIT", "ACT_QMDT", "RETURN"):
            self.assertIn(action, seen_actions)
        review = [i for i in menu("menufile.txt", "mainmenu").items() if "$Cha=复习0;" in i.note]
        self.assertTrue(review and review[0].action.startswith("QMTL_"), "a review button starts a lesson")
        notebooks = [i for i in menu("menufile.txt", "notebooks").items() if i.action == "ACT_NOTEBOOK"]
        self.assertEqual([i.note.split("//")[1] for i in notebooks], ["$Ite=%d;" % n for n in range(1, 9)],
                         "a button for each notebook")
        self.assertTrue(any(f.startswith("DLGTMP_") for f in seen_files))
        self.assertTrue(any(i.dialog and i.dialog[4] == 1 for i in menu("menufile.txt", "mainmenu").items()),
                        "a scrolling help screen")

    def check_page_list(self, script):
        found = re.search(r"\$QMDT=([^;]*);", script)
        if not found:
            return
        lines = find(found.group(1)).read_bytes().decode("gbk").splitlines()
        folder = next(l[5:] for l in lines if l.startswith("path="))
        rows = int(next(l[4:] for l in lines if l.startswith("sum=")))
        pages = [l.split(" ")[1:] for l in lines if re.match(r"\d+ ", l)]
        self.assertEqual(len(pages), rows)
        for row in pages:
            for name in row:
                self.assertIsNotNone(find(folder + "/" + name), name)

    def test_lesson_files_carry_the_lessons_commands(self):
        browse = set()
        for name in ("mainmenu", "menu_pw", "helplb", "helpzc"):
            browse |= lesson_commands(menu("QMTL_TL5.txt", name).items())
        self.assertTrue({"词义回想", "拼写回想", "大写", "音标", "读音", "前一个", "后一个", "停止", "暂停", "播放",
                         "下一组", "上一组", "朗读单词", "跟读", "TOMP3", "插入书签", "上一书签", "下一书签",
                         "AD有印象", "AD较熟悉", "AD熟悉", "AD已牢记", "AD无需记",
                         "mainmenu", "menu_pw", "helplb", "helpzc", "QMTLEXIT"} <= browse, browse)
        tests = lesson_commands(menu("QMTL_TL6.txt", "mainmenu").items())
        self.assertTrue({"SELA", "SELB", "SELC", "SELD", "上一组", "下一组", "重做", "朗读单词", "QMTLEXIT"} <= tests)
        for rel in ("QMTL_TL7.txt", "QMTL_TL8.txt", "QMTL_TL9.txt"):
            items = list(menu(rel, "mainmenu").items())
            self.assertTrue({"显示词义", "显示音标"} <= {i.caption for i in items}, rel)
            self.assertTrue({"上一组", "下一组", "重做", "QMTLEXIT"} <= lesson_commands(items), rel)
        self.assertIn("朗读单词QMTL9", lesson_commands(menu("QMTL_TL9.txt", "mainmenu").items()))
        for rel in ["QMTL_TL%d.txt" % n for n in range(5, 10)]:
            for name in dict.fromkeys(menufile.menu_names(find(rel).read_bytes())):
                for item in menu(rel, name).items():
                    # A bare text other than the file's own menus would be read as a menu name.
                    if menufile.classify(item.action) == 6666:
                        self.assertIn(item.action, menufile.menu_names(find(rel).read_bytes()), item.action)

    def test_prompt_screens_answer_as_their_callers_expect(self):
        for rel in ("dlgcorrect.txt", "dlgwrong.txt", "zaz/dlgcorrect.txt", "zaz/dlgwrong.txt", "zaz/dlgnouser.txt",
                    "zaz/dlgpwerror.txt", "zaz/dlghaveuser.txt", "zaz/dlghelp.txt", "zaz/dlgyn.txt",
                    "dlgsselect.txt", "dlgmselect.txt"):
            m = menu(rel, "mainmenu")
            self.assertIn("EXIT", [i.action for i in m.items()], rel)
        yn = list(menu("zaz/dlgyn.txt", "mainmenu").items())
        self.assertEqual([i.note.split("//")[1] for i in yn], ["$YESNO=YES;", "$YESNO=NO;"])
        for rel, kind in (("dlgsselect.txt", 5), ("dlgmselect.txt", 6)):
            choices = [i for i in menu(rel, "mainmenu").items() if i.kind == kind]
            self.assertEqual([re.search(r"\$Ans=(\w);", i.note).group(1) for i in choices], list("ABCD"), rel)
            self.assertEqual({i.action for i in choices}, {"none"}, rel)
        help_page = bmp_info(find(menu("zaz/dlghelp.txt", "mainmenu").background))
        # Placed at (331, 247) on the 1024 x 768 screen, the sign-in's help stays inside the 640 x 480 sign-in
        # window at (198, 150).
        self.assertLessEqual(help_page["width"], 838 - 331)
        self.assertLessEqual(help_page["height"], 630 - 247)
        panel = list(menu("TSCmenu.txt", "mainmenu").items())
        self.assertEqual({i.action for i in panel}, {"ACT_TSCPLAY", "ACT_TSCPAUSE"})
        for item in panel:
            x0, y0, x1, y1 = item.box
            self.assertGreaterEqual(y0, 32)
            self.assertTrue(x1 <= 169 or x0 >= 308 or y1 <= 45 or y0 >= 73, "the panel's read-out stays clear")


class Configuration(unittest.TestCase):
    def test_ini_holds_every_key_the_program_reads(self):
        ini = configparser.ConfigParser()
        ini.optionxform = str
        ini.read_string(find("mavlen.ini").read_bytes().decode("gbk"))
        expected = {
            "DSN": {"dsn": None}, "EXE": {"exe_flag": "0"}, "Install": {"InstallType": "典型安装"},
            "WorkDir": {"WORDSND@": "h", "SENTSND@": "h"},
            "switch_flag": {"mid_flag": "1", "wav_flag": "1", "sound_flag": "1"},
            "transmenu": {"transmenu_flag": "1"},
            "EBHS": {"T0": "1", "T1": "2", "T2": "3", "T3": "5", "T4": "8", "T5": "13", "fxs": None, "wordorder": None,
                     "chknj": None, "chknouse": None, "chkacq": None, "chkacqs": None, "wordnumber": None,
                     "bgroup": None, "totalnumber": None},
            "QMTL5": {"bworddelay": None, "bupcase": None, "bwmdelay": None, "bsymbol": "1", "bsound": "1", "speed": None},
            "QMTL7": {"bwm": None, "bsymbol": None}, "QMTL8": {"bwm": None, "bsymbol": None},
            "QMTL9": {"bwm": None, "bsymbol": None},
        }
        for section, keys in expected.items():
            for key, value in keys.items():
                with self.subTest(key="%s.%s" % (section, key)):
                    self.assertIn(key, ini[section])
                    if value is not None:
                        self.assertEqual(ini[section][key], value)
        self.assertLess(len(ini["EBHS"]["wordorder"].encode("gbk")), 16)
        self.assertIn(b"\r\n", find("mavlen.ini").read_bytes())


# Comma fields per tag (the tag itself is field 0); a body follows the listed tags.
QMD_FIELDS = {"QMText": (25, 27), "QMExpression": (25, 27), "QMText2": (37,), "QMBmp": (13,), "QMBmp2": (17,), "QMWav": (18,), "QMAvi": (23,),
              "QMIFELSE": (23,), "QMButton": (18,), "QMGif": (11,), "QMLink": (8, 10), "QMErase": (10,),
              "QMSelect": (13,), "QMvar": (12,), "QMPopwnd": (23,),
              "QMFiller": (14,), "QMFServer": (14,), "QMMFiller": (33,), "QMTS": (12,), "QMTSEND": (9,)}
QMD_BODY = {"QMText", "QMText2", "QMExpression", "QMIFELSE", "QMLink", "QMFiller", "QMFServer", "QMMFiller", "QMTS"}
# Tags with n points: the field that holds n and the last field before the points.
QMD_POINTS = {"QMAni": (8, 20), "QMLine": (14, 17), "QMShape": (12, 17)}


def qmd_field_counts(fields):
    """The field counts the tag allows (the tag itself included)."""
    tag = fields[0]
    if tag in QMD_POINTS:
        count_field, last = QMD_POINTS[tag]
        n = int(fields[count_field])
        return (last + 2 * n + 3,)  # the points, then step and label
    if tag == "QMX":
        return (9 + int(fields[6]),)  # n member numbers, then step and label
    return QMD_FIELDS[tag]


def qmd_elements(data):
    text = data.decode("gbk")
    head, _, rest = text.partition("</mavlen_data>")
    assert "Ver=1.0" in head
    elements = []
    for m in re.finditer(r"<(QM\w+),([^>]*)>", rest):
        tag = m.group(1)
        fields = [tag] + m.group(2).split(",")
        body = None
        if tag in QMD_BODY:
            end = rest.index("</%s>" % tag, m.end())
            body = rest[m.end():end]
        elements.append((fields, body))
    return elements


class CoursewarePages(unittest.TestCase):
    def test_pages_are_well_formed_and_their_files_exist(self):
        pages = list(PROGRAM.rglob("*.qmd"))
        self.assertGreaterEqual(len(pages), 4)
        for path in pages:
            data = path.read_bytes()
            where = str(path.relative_to(PROGRAM))
            self.assertLess(len(data), 32767, where)
            self.assertNotIn(b"\x00", data, where)
            elements = qmd_elements(data)
            for step, (fields, _) in enumerate(elements, start=1):
                tag = fields[0]
                self.assertIn(len(fields), qmd_field_counts(fields), "%s: %s" % (where, fields[:2]))
                for f in fields:
                    if f.startswith("$") and "\\" in f:
                        # A missing sound may stand for its ".qmw" twin.
                        twin = f[1:-3] + "qmw" if f.lower().endswith(".wav") else f[1:]
                        self.assertTrue(find(f[1:]) or find(twin), "%s: %s" % (where, f))

    def test_pictures_show_whole_and_without_squares_of_key_colour(self):
        """A picture drawn as it is (plain picture, transition picture without
        transparency, page button) holds no key colour, which would show as
        lilac squares; a transparent one keys the colour its picture uses; a
        BMP is shown at its own size, not stretched blocky; a GIF fits its
        rectangle, which cuts it otherwise."""
        for path in PROGRAM.rglob("*.qmd"):
            where = str(path.relative_to(PROGRAM))
            for fields, _ in qmd_elements(path.read_bytes()):
                tag, name = fields[0], fields[1]
                if tag not in ("QMBmp", "QMBmp2", "QMButton", "QMGif"):
                    continue
                with self.subTest(page=where, object=name):
                    w, h = int(fields[4]) - int(fields[2]), int(fields[5]) - int(fields[3])
                    picture = find(fields[9 if tag == "QMButton" else 8 if tag == "QMGif" else 10][1:])
                    if picture is None or picture.suffix.lower() not in (".bmp", ".gif"):
                        continue
                    if tag == "QMGif":
                        gw, gh = struct.unpack_from("<HH", picture.read_bytes(), 6)
                        self.assertTrue(gw <= w and gh <= h, "%dx%d cut to %dx%d" % (gw, gh, w, h))
                        continue
                    colours = {c for row in bmp_rows(picture) for c in row}
                    keyed = tag == "QMBmp2" and fields[14] == "1"
                    if keyed:
                        key = int(fields[11])
                        self.assertIn((key & 255, key >> 8 & 255, key >> 16), colours, "its key colour unused")
                    else:
                        self.assertFalse(KEY in colours, "shows its key colour")
                    if tag != "QMButton" and int(fields[6]) == 0:
                        info = bmp_info(picture)
                        self.assertEqual((info["width"], abs(info["height"])), (w, h), "stretched")

    def test_lesson_pages_have_the_objects_the_lessons_address(self):
        pop = qmd_elements(find("zaz/qmtpdata/popwtext.qmd").read_bytes())
        for index in (1, 3, 4, 6, 8, 10, 12):
            self.assertEqual(pop[index][0][0], "QMText2", index)
        self.assertEqual(pop[1][0][24], "RAZI")
        labels = {fields[-1] if fields[0] != "QMText2" else fields[36]: i for i, (fields, _) in enumerate(pop)}
        self.assertEqual(pop[2][0][0], "QMIFELSE")
        for target in ("delayword", "delaywm"):
            self.assertIn(target, labels)
            index = labels[target]
            step = int(pop[index][0][35])
            self.assertEqual(step, index + 1, target + " must be reached by its step")
        sel = qmd_elements(find("zaz/qmtpdata/seltext.qmd").read_bytes())
        self.assertEqual([sel[i][0][0] for i in range(1, 6)], ["QMText2"] * 5)


if __name__ == "__main__":
    if not PROGRAM.is_dir():
        sys.exit("The demo program folder %s is missing: build the target program_folder." % PROGRAM)
    unittest.main(verbosity=1)
