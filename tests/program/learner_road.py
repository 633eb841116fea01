"""What the learner's-day and kill tests share: the places of the demo folder's buttons on the 1024 x 768
screen, sign-in lines, and readers of the learner's databases as the program stores them (the word library
encrypted with its password, the learner's own database plain)."""

import ctypes
import os
import sqlite3
from pathlib import Path

import test_program_run as run


def screen(x, y):
    """A page point as a screen point: the 800 x 600 window is centred on 1024 x 768."""
    return f"{x + 112} {y + 84}"


# The main menu's tiles and buttons.
WORD_BROWSING, TESTS, SPELLING, REVIEW = (f"click {screen(x, 220)}" for x in (118, 306, 494, 682))
BOOKS, NOTEBOOKS = f"click {screen(118, 388)}", f"click {screen(306, 388)}"
SOUND_SETTINGS, EXIT = f"click {screen(272, 534)}", f"click {screen(688, 534)}"
# The sub-menus' cards and their back button; the first notebook of the notebooks' page.
FIRST_CARD, SECOND_CARD, SUB_MENU_BACK = (f"click {screen(400, y)}" for y in (158, 272, 518))
LIST_BROWSING = f"click {screen(400, 178)}"
NOTEBOOK1_CARD = f"click {screen(175, 205)}"
# The word-browsing lesson: its exit, its switch to word by word, its export and notebook 1 beside the list;
# word by word's next word.
BROWSING_EXIT, TO_WORD_BY_WORD, TOMP3 = (f"click {screen(x, y)}" for x, y in ((736, 32), (85, 138), (85, 364)))
NEXT_WORD = f"click {screen(119, 182)}"
RATED_VAGUE = f"click {screen(60, 569)}"  # AD有印象, the first of the five ratings
NOTEBOOK1_TARGET = screen(759, 137)
# The test, dictation and spelling lessons: the four options and the exit.
OPTIONS = {letter: f"click {screen(208, 233 + 50 * n)}" for n, letter in enumerate("ABCD")}
DRILL_EXIT = f"click {screen(710, 559)}"
# The sound settings screen and its switches, at its corner (362, 234).
CUE_SWITCH, SETTINGS_DONE = f"click {362 + 270} {234 + 140}", f"click {362 + 180} {234 + 242}"
OK, CANCEL = 1, 2
WORD_LIBRARY_KEY = "4873quivadren"


def list_row(n):
    """The middle of word-list row n (0-based) of the word-browsing lesson."""
    return screen(300, 129 + 10 + 20 * n)


def paced(*lines, pause=200):
    """Script lines with a pause after each, so that the program has drawn what the next one clicks; a wait
    among them lengthens the pause before it."""
    return [part for line in lines
            for part in ((line,) if line.startswith(("wait ", "shot ")) else (line, f"wait {pause}"))]


def signed_up(name, password, shots=None):
    """Script lines: at the sign-in, a new account from the typed name and password, then in. `shots` maps
    "sign_in" and "new_user" to the script lines that shoot those screens."""
    shots = shots or {}
    return ["wait 800", *run.name_typed(name), "wait 200",
            *paced("click-control 1009", f"type {password}", *shots.get("sign_in", []),
                   "click-control 1010", "wait 200",  # the new-user form, name and password preset
                   "click-control 1010", f"type {password}", *shots.get("new_user", []),
                   "click-control 1", "wait 200", "click-control 1", "wait 600")]


def signed_in(name, password):
    """Script lines: the learner's name and password typed at the sign-in, and in."""
    return ["wait 800", *run.name_typed(name), "wait 200",
            *paced("click-control 1009", f"type {password}", "click-control 1", "wait 600")]


def drag(start, target):
    """Script lines: a press held on `start` long enough to drag, then dropped on `target`."""
    return [f"down {start}", "wait 500", f"move {screen(600, 200)}", "wait 100", f"move {target}", "wait 100",
            f"up {target}", "wait 400"]


class _Cipher:
    """The SQLCipher library the program's databases are written with, for the encrypted word library."""
    lib = None

    @classmethod
    def load(cls):
        if cls.lib is None:
            lib = ctypes.CDLL("libsqlcipher.so.0")
            lib.sqlite3_column_text.restype = ctypes.c_char_p
            lib.sqlite3_column_int64.restype = ctypes.c_int64
            lib.sqlite3_errmsg.restype = ctypes.c_char_p
            cls.lib = lib
        return cls.lib


def encrypted_rows(path: Path, key: str, sql: str):
    """The rows of a query on a database encrypted with `key`; integers and texts (UTF-8 in the file)."""
    lib = _Cipher.load()
    db, statement = ctypes.c_void_p(), ctypes.c_void_p()
    if lib.sqlite3_open_v2(os.fsencode(path), ctypes.byref(db), 1, None) != 0:  # read-only
        raise RuntimeError(f"{path} does not open")
    try:
        lib.sqlite3_key(db, key.encode(), len(key.encode()))
        if lib.sqlite3_prepare_v2(db, sql.encode(), -1, ctypes.byref(statement), None) != 0:
            raise RuntimeError(f"{path}: {lib.sqlite3_errmsg(db).decode()}")
        rows = []
        while lib.sqlite3_step(statement) == 100:  # a row
            row = []
            for i in range(lib.sqlite3_column_count(statement)):
                kind = lib.sqlite3_column_type(statement, i)
                text = lib.sqlite3_column_text(statement, i)
                row.append(None if kind == 5 else lib.sqlite3_column_int64(statement, i) if kind == 1
                           else text.decode())
            rows.append(tuple(row))
        return rows
    finally:
        lib.sqlite3_finalize(statement)
        lib.sqlite3_close(db)


def word_library(folder: Path, sql: str):
    return encrypted_rows(folder / "zaz" / "wordlib.mdb", WORD_LIBRARY_KEY, sql)


def learner_rows(folder: Path, name: str, sql: str, *args):
    # The learner's database is read as it lies, without writing: a test that opened it read-write could
    # mend what it is checking.
    db = sqlite3.connect((folder / "zaz" / f"qmuser_{name}.mdb").as_uri() + "?mode=ro", uri=True)
    try:
        return db.execute(sql, args).fetchall()
    finally:
        db.close()


def integrity(folder: Path, name: str):
    """The integrity check of the learner's database, the user list and the word library."""
    zaz = folder / "zaz"
    checks = {}
    for path in (zaz / f"qmuser_{name}.mdb", zaz / "userrec.mdb"):
        db = sqlite3.connect(path.as_uri() + "?mode=ro", uri=True)
        try:
            checks[path.name] = db.execute("PRAGMA integrity_check").fetchall()
        finally:
            db.close()
    checks["wordlib.mdb"] = word_library(folder, "PRAGMA integrity_check")
    return checks


def book_words(folder: Path, table: str):
    """(word, meaning, symbol) of a book table of the word library, in book order."""
    return [tuple(r) for r in word_library(folder, f"SELECT word, meaning, symbol FROM [{table}] ORDER BY ID")]


def word_clip(folder: Path, word: str) -> bytes:
    """A word's clip in the sound library, as its lesson clip index row names it."""
    offset, length = word_library(folder, f"SELECT libindex, bufferlength FROM soundindexmp3 WHERE word = '{word}'")[0]
    with open(folder / "zaz" / "soundlib.lib", "rb") as library:
        library.seek(offset)
        return library.read(length)
