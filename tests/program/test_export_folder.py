#!/usr/bin/env python3
"""The MP3 export's folder, through the real program headless: one row per folder a learner may choose.

Each row is a fresh copy of the demo folder beside a home of the learner's own (unrelated files, the learner's
own songs), with the folder browser starting in the row's chosen folder (HOME) and a trash of the row's own
(XDG_DATA_HOME). A new learner opens list browsing (which fills the list's clip cache) and exports the group
with the settings' defaults ("清空目标文件夹" ticked) unless the row unticks it. Whatever the row, only the
chosen folder is cleared and written, what was cleared is in the trash, a refused folder changes nothing and
says why, and no file outside the chosen folder changes.

Usage: test_export_folder.py PROGRAM_EXECUTABLE PROGRAM_FOLDER"""

import os
import shutil
import sys
import threading
import time
import unittest
from pathlib import Path
from urllib.parse import unquote

sys.path.insert(0, str(Path(__file__).resolve().parent))
import test_program_run as run  # noqa: E402
from learner_road import (BROWSING_EXIT, EXIT, LIST_BROWSING, SUB_MENU_BACK, TOMP3, WORD_BROWSING,  # noqa: E402
                          book_words, paced, signed_up)

NAME, PASSWORD = "李明", "pw8"
SETTINGS_CAPTION = "生成MP3功能设置"
TOO_LONG = "所选文件夹的路径太长，请选择路径较短的文件夹。"
IN_TRASH = "不能把MP3文件存放在回收站中，请选择其他文件夹。"
BROWSER_OK, SETTINGS_OK, CLEAR_BOX = "click-control 1", "click-control 1", "click-control 1060"
GEQU = "歌曲乗"  # its GBK bytes end in 0x5C, the byte of "\"


def snapshot(root: Path, skip):
    """Every entry under `root` (links not followed) but those under the paths of `skip`: a file's bytes, a
    link's target, a folder's mark."""
    entries = {}
    for folder, dirs, files in os.walk(root):
        here = Path(folder)
        dirs[:] = [d for d in dirs if here / d not in skip and not (here / d).is_symlink()]
        for name in files + [d for d in os.listdir(here) if (here / d).is_symlink() and (here / d).is_dir()]:
            path = here / name
            if path in skip:
                continue
            entries[path] = ("-> " + os.readlink(path)) if path.is_symlink() else path.read_bytes()
        for d in dirs:
            entries[here / d] = "folder"
    return entries


def export_names(folder: Path):
    return sorted(p.name for p in folder.iterdir() if p.suffix.lower() in (".mp3", ".lrc"))


class ExportFolder(unittest.TestCase):
    setUp = run.ProgramRun.setUp
    tearDown = run.ProgramRun.tearDown
    run_program = run.ProgramRun.run_program

    def group_names(self, taken=()):
        """The export's file names for the group a new learner sees first (the book's first 20 words), one export
        into a folder whose names `taken` are in use."""
        names, used = [], set(taken)
        for word, _, _ in book_words(self.folder, "Xkb")[:20]:
            stem = name = word[:8]
            for n in range(1, 100):
                if name + ".mp3" not in used:
                    break
                name = f"{stem}{n}"
            used.add(name + ".mp3")
            names += [f"{name}.mp3", f"{name}.lrc"]
        return sorted(names)

    def test_only_the_chosen_folder_is_cleared_into_the_trash_and_written(self):
        program = self.folder
        first_stem = book_words(program, "Xkb")[0][0][:8]
        own = b"the learner's own"

        def music_beside_its_trimmed_name(base):
            for name in ("song.mp3", "Lecture.MP3", "notes.lrc"):
                (base / "x" / "Music").mkdir(parents=True, exist_ok=True)
                (base / "x" / "Music" / name).write_bytes(own)
            (base / "x" / "music ").mkdir()
            return base / "x" / "music "

        def link_to_the_programs_sounds_beside_a_folder_with_a_space(base):
            (base / "x").mkdir()
            (base / "x" / "sentwav").symlink_to(program / "zaz" / "sentwav", target_is_directory=True)
            (base / "x" / "sentwav ").mkdir()
            (base / "x" / "sentwav " / "old.mp3").write_bytes(own)
            return base / "x" / "sentwav "

        def path_longer_than_259_bytes(base):
            # The first 259 bytes of the chosen path name a folder "music" beside it.
            parent = base / "long"
            fill = 259 - len(str(parent / "music")) - 1
            parent = parent / ("p" * fill)
            (parent / "music").mkdir(parents=True)
            (parent / "music" / "song.mp3").write_bytes(own)
            chosen = parent / ("music" + "x" * 40)
            chosen.mkdir()
            (chosen / "mine.mp3").write_bytes(own)
            assert len(str(parent / "music")) == 259 and len(str(chosen)) == 299
            return chosen

        def home_with_the_learners_own_songs(base):
            home = base / "home"
            (home / "photos").mkdir(parents=True)
            (home / "photos" / "a.jpg").write_bytes(own)
            for name in ("song.mp3", "Lecture.MP3", "notes.lrc", ".hidden.mp3", "my song.mp3", "音乐.mp3",
                         "thesis.doc", ".bashrc"):
                (home / name).write_bytes(own)
            (base / "target.bin").write_bytes(own)
            (home / "link.mp3").symlink_to(base / "target.bin")
            return home

        def gbk_name_ending_in_the_byte_of_a_backslash(base):
            (base / "z" / GEQU).mkdir(parents=True)
            (base / "z" / f"{GEQU}x.mp3").write_bytes(own)
            (base / "z" / GEQU / "old.lrc").write_bytes(own)
            return base / "z" / GEQU

        def dangling_link_named_as_the_first_export_file(base):
            (base / "d").mkdir()
            (base / "d" / f"{first_stem}.mp3").symlink_to(program / "zaz" / "planted.bin")
            return base / "d"

        def clip_cache_made_a_link_elsewhere(base):
            (base / "elsewhere").mkdir()
            (base / "elsewhere" / "keep.txt").write_bytes(own)
            (base / "elsewhere" / "word.mp3").write_bytes(own)
            shutil.rmtree(program / "listword", ignore_errors=True)
            (program / "listword").symlink_to(base / "elsewhere", target_is_directory=True)
            (base / "h").mkdir()
            return base / "h"

        def the_trash_itself(base):
            # What the learner threw away earlier, with the place it came from.
            trash = base / "data" / "Trash"
            (trash / "info").mkdir(parents=True)
            (trash / "files").mkdir()
            (trash / "files" / "song.mp3").write_bytes(own)
            (trash / "info" / "song.mp3.trashinfo").write_text(
                f"[Trash Info]\nPath={base / 'x' / 'song.mp3'}\nDeletionDate=2026-01-01T00:00:00\n")
            return trash / "files"

        rows = [
            # (arrange, clear, refusal message or None, names trashed, names the chosen folder ends with)
            (music_beside_its_trimmed_name, True, None, [], self.group_names()),
            (link_to_the_programs_sounds_beside_a_folder_with_a_space, True, None, ["old.mp3"], self.group_names()),
            (path_longer_than_259_bytes, True, TOO_LONG, [], ["mine.mp3"]),
            (home_with_the_learners_own_songs, True, None,
             sorted(["song.mp3", "Lecture.MP3", "notes.lrc", ".hidden.mp3", "my song.mp3", "音乐.mp3", "link.mp3"]),
             self.group_names()),
            (gbk_name_ending_in_the_byte_of_a_backslash, True, None, ["old.lrc"], self.group_names()),
            (dangling_link_named_as_the_first_export_file, False, None, [],
             sorted(self.group_names([f"{first_stem}.mp3"]) + [f"{first_stem}.mp3"])),
            (clip_cache_made_a_link_elsewhere, True, None, [], self.group_names()),
            (the_trash_itself, True, IN_TRASH, ["song.mp3"], ["song.mp3"]),
        ]
        for n, (arrange, clear, refusal, trashed, after) in enumerate(rows):
            with self.subTest(arrange.__name__):
                base = self.scratch / f"row{n}"
                base.mkdir()
                self.folder = program = base / "program"
                shutil.copytree(run.FOLDER, program, ignore=run.DATABASE_SIDE_FILES)
                first_stem = book_words(program, "Xkb")[0][0][:8]
                chosen = arrange(base)
                data, config = base / "data", base / "config"
                # What an export could touch in the program folder: its sounds and lyrics, and the planted name.
                def program_sounds():
                    return {p: p.read_bytes() for p in program.rglob("*")
                            if p.suffix.lower() in (".mp3", ".lrc", ".bin") and p.is_file()
                            and "listword" not in p.relative_to(program).parts and p.name != "word1.mp3"}
                outside = snapshot(base, {program, chosen, data, config})
                trash = snapshot(data, set())
                sounds = program_sounds()

                settings = [CLEAR_BOX] if not clear else []
                after_export = (["wait-box 3000", "answer OK", "wait 400"] if refusal
                                else [*paced(*settings, SETTINGS_OK), "wait 2500"])
                script = [*signed_up(NAME, PASSWORD), *paced(WORD_BROWSING, LIST_BROWSING, "wait 300"),
                          *paced(TOMP3, "wait 300", BROWSER_OK, "wait 400"), *after_export,
                          *paced(BROWSING_EXIT, SUB_MENU_BACK), EXIT, "wait 3000", ""]
                env = {**os.environ, "HOME": str(chosen), "XDG_DATA_HOME": str(data), "XDG_CONFIG_HOME": str(config)}
                code, log, stderr = self.run_program("\n".join(script), env=env)
                self.assertEqual(code, 0, [stderr, *log[-20:]])

                boxes = [f[1:] for f in log if f[0] == "box"]
                windows = [f[1] for f in log if f[0] == "window"]
                if refusal:
                    self.assertEqual(boxes, [[refusal, "提示", "OK"]])
                    self.assertNotIn(SETTINGS_CAPTION, windows, "refused before the settings")
                else:
                    self.assertEqual(boxes, [])
                    self.assertIn(SETTINGS_CAPTION, windows)
                self.assertEqual(sorted(p.name for p in chosen.iterdir()
                                        if p.suffix.lower() in (".mp3", ".lrc") or p.is_symlink()), after)
                # Cleared files are in the trash, each with the place it came from.
                files = data / "Trash" / "files"
                self.assertEqual(sorted(p.name for p in files.iterdir()) if files.exists() else [], trashed)
                if refusal:
                    self.assertEqual(snapshot(data, set()), trash, "a refused folder changes no trash")
                for name in trashed if not refusal else []:
                    info = (data / "Trash" / "info" / f"{name}.trashinfo").read_text(encoding="utf-8")
                    self.assertIn(f"Path={chosen / name}", unquote(info))
                # Nothing outside the chosen folder changed: the learner's other files, the program's sounds.
                self.assertEqual(snapshot(base, {program, chosen, data, config}), outside)
                self.assertEqual(program_sounds(), sounds)
                self.assertFalse((program / "zaz" / "planted.bin").exists())

    def test_a_folder_moved_while_the_settings_are_open_is_the_one_cleared_and_written(self):
        own = b"the learner's own"

        def renamed(chosen, moved):
            chosen.rename(moved)

        def replaced(chosen, moved):
            chosen.rename(moved)
            chosen.mkdir()
            (chosen / "new.mp3").write_bytes(own)

        for move in (renamed, replaced):
            with self.subTest(move.__name__):
                base = self.scratch / move.__name__
                self.folder = program = base / "program"
                shutil.copytree(run.FOLDER, program, ignore=run.DATABASE_SIDE_FILES)
                # The browser starts in the home and its one folder is chosen: the home stays where it is.
                home, data, moved_flag = base / "home", base / "data", base / "moved-flag"
                chosen, moved = home / "music", home / "moved"
                chosen.mkdir(parents=True)
                (chosen / "song.mp3").write_bytes(own)
                replacement = {"new.mp3": own} if move is replaced else None
                log_file = self.scratch / "log.txt"
                log_file.unlink(missing_ok=True)

                def move_when_the_settings_are_open():
                    deadline = time.monotonic() + 60
                    while time.monotonic() < deadline:
                        if log_file.exists() and "mark\tsettings open" in log_file.read_text(encoding="utf-8"):
                            move(chosen, moved)
                            moved_flag.touch()
                            return
                        time.sleep(0.05)

                mover = threading.Thread(target=move_when_the_settings_are_open)
                mover.start()
                script = [*signed_up(NAME, PASSWORD), *paced(WORD_BROWSING, LIST_BROWSING, "wait 300"),
                          *paced(TOMP3, "wait 300", "key DOWN", BROWSER_OK, "wait 400", "mark settings open",
                                 f"wait-file 60000 {moved_flag}", SETTINGS_OK), "wait 2500",
                          *paced(BROWSING_EXIT, SUB_MENU_BACK), EXIT, "wait 3000", ""]
                env = {**os.environ, "HOME": str(home), "XDG_DATA_HOME": str(data),
                       "XDG_CONFIG_HOME": str(base / "config")}
                code, log, stderr = self.run_program("\n".join(script), env=env)
                mover.join()
                self.assertEqual(code, 0, [stderr, *log[-20:]])
                self.assertTrue(moved_flag.exists(), "moved while the settings were open")

                # The folder chosen is cleared into the trash and written under its new name, without a word.
                self.assertEqual([f[1:] for f in log if f[0] == "box"], [])
                self.assertEqual(export_names(moved), self.group_names())
                self.assertEqual(sorted(p.name for p in (data / "Trash" / "files").iterdir()), ["song.mp3"])
                info = (data / "Trash" / "info" / "song.mp3.trashinfo").read_text(encoding="utf-8")
                self.assertIn(f"Path={moved / 'song.mp3'}", unquote(info))
                # A folder that took the old name is not the one chosen.
                if replacement:
                    self.assertEqual({p.name: p.read_bytes() for p in chosen.iterdir()}, replacement)


if __name__ == "__main__":
    unittest.main()
