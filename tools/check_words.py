#!/usr/bin/env python3
"""Check the word-book sources in data/words/.

xkb/NN.tsv     word<TAB>meaning, alphabetical across the files (letters only,
               ignoring case), 3709 distinct headwords, no two with one meaning
sentences.tsv  word<TAB>English sentence<TAB>Chinese translation, one line per
               word of the book, 5 to 14 words using the word, 500 words at least

Every character must have a GBK code. Prints the totals; exits 1 on any fault. --partial skips the book-size check
(useful while the book is being written); --spell lists words missing from
the lists in /usr/share/dict when they exist (a hint only, never a failure).
"""
import os
import re
import sys

BOOK_SIZE = 3709
MIN_SENTENCE_WORDS = 500
MAX_MEANING_CHARS = 40

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "words")
WORD_RE = re.compile(r"^[A-Za-z][A-Za-z' -]*[A-Za-z.]$|^[A-Za-z]$")
POS_RE = re.compile(r"^(n|v|vt|vi|adj|adv|prep|conj|pron|num|art|int|aux|modal|abbr)\.")
CJK_RE = re.compile(r"[\u4e00-\u9fff]")


class Checker:
    def __init__(self):
        self.faults = []

    def fault(self, where, text):
        self.faults.append(f"{where}: {text}")

    def read_lines(self, path):
        with open(path, "rb") as f:
            data = f.read()
        name = os.path.relpath(path, ROOT)
        if b"\r" in data:
            self.fault(name, "has CR line ends")
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as e:
            self.fault(name, f"not UTF-8 ({e})")
            return []
        if text and not text.endswith("\n"):
            self.fault(name, "last line has no line end")
        lines = [(f"{name}:{i}", line) for i, line in enumerate(text.split("\n")[:-1], 1)]
        # The program holds its text as GBK: every character must have a GBK code.
        for where, line in lines:
            try:
                line.encode("gbk")
            except UnicodeEncodeError as e:
                self.fault(where, f"no GBK code for {line[e.start:e.end]!r}")
        return lines

    def check_book(self, folder, expected):
        files = sorted(f for f in os.listdir(folder) if re.fullmatch(r"\d\d\.tsv", f))
        words = {}
        meanings = {}
        previous = None
        for f in files:
            count = 0
            for where, line in self.read_lines(os.path.join(folder, f)):
                fields = line.split("\t")
                if len(fields) != 2:
                    self.fault(where, f"{len(fields)} fields, expected 2")
                    continue
                word, meaning = fields
                count += 1
                self.check_word(where, word)
                self.check_meaning(where, meaning)
                key = word.lower()
                if key in words:
                    self.fault(where, f"duplicate '{word}' (first at {words[key]})")
                words[key] = where
                # Two words with one meaning make a meaning question ambiguous.
                if meaning in meanings:
                    self.fault(where, f"same meaning as '{meanings[meaning]}'")
                meanings[meaning] = word
                order = re.sub(r"[^a-z]", "", key)
                if previous is not None and order < previous:
                    self.fault(where, f"'{word}' out of alphabetical order")
                previous = order
            print(f"  {os.path.basename(folder)}/{f}: {count}")
        total = len(words)
        print(f"{os.path.basename(folder)}: {total} headwords in {len(files)} files")
        if expected is not None and total != expected:
            self.fault(os.path.basename(folder), f"{total} headwords, expected {expected}")
        return words

    def check_word(self, where, word):
        if word != word.strip() or "  " in word:
            self.fault(where, f"stray blanks in '{word}'")
        if not word.isascii() or not WORD_RE.match(word):
            self.fault(where, f"bad headword '{word}'")

    def check_meaning(self, where, meaning):
        if not meaning or meaning != meaning.strip():
            self.fault(where, "empty meaning or stray blanks")
            return
        if len(meaning) >= MAX_MEANING_CHARS:
            self.fault(where, f"meaning of {len(meaning)} characters")
        if not POS_RE.match(meaning):
            self.fault(where, f"meaning without part of speech: '{meaning}'")
        if not CJK_RE.search(meaning):
            self.fault(where, "meaning has no Chinese")
        if ";" in meaning or "；；" in meaning or meaning.endswith("；"):
            self.fault(where, "senses must be separated by one full-width '；'")

    def check_sentences(self, path, book):
        seen = set()
        for where, line in self.read_lines(path):
            fields = line.split("\t")
            if len(fields) != 3:
                self.fault(where, f"{len(fields)} fields, expected 3")
                continue
            word, english, chinese = fields
            if word.lower() not in book:
                self.fault(where, f"'{word}' is not in the book")
            if word.lower() in seen:
                self.fault(where, f"second sentence for '{word}'")
            seen.add(word.lower())
            if not english.isascii():
                self.fault(where, "English sentence is not ASCII")
            n = len(english.split())
            if not 5 <= n <= 14:
                self.fault(where, f"sentence of {n} words")
            if english[:1] != english[:1].upper() or english[-1:] not in ".?!":
                self.fault(where, "sentence must start with a capital and end with . ? !")
            if not self.uses(word, english):
                self.fault(where, f"sentence does not use '{word}'")
            if not CJK_RE.search(chinese) or chinese[-1:] not in "。？！":
                self.fault(where, "translation must be Chinese ending with 。？！")
        print(f"sentences: {len(seen)} words")
        if len(seen) < MIN_SENTENCE_WORDS:
            self.fault("sentences.tsv", f"{len(seen)} words, expected at least {MIN_SENTENCE_WORDS}")

    # Irregular forms the example sentences use.
    IRREGULAR = {
        "make": ["made"], "shake": ["shook"], "sink": ["sank", "sunk"],
        "steal": ["stole"], "win": ["won"], "begin": ["began", "begun"],
        "buy": ["bought"], "bring": ["brought"], "catch": ["caught"],
        "choose": ["chose"], "fall": ["fell"], "feel": ["felt"], "find": ["found"],
        "fight": ["fought"], "fly": ["flew"], "forget": ["forgot"], "grow": ["grew"],
        "hang": ["hung"], "hide": ["hid"], "hold": ["held"], "keep": ["kept"],
        "lead": ["led"], "leave": ["left"], "lend": ["lent"], "lie": ["lay"],
        "lose": ["lost"], "mean": ["meant"], "meet": ["met"], "ride": ["rode"],
        "rise": ["rose"], "sell": ["sold"], "send": ["sent"], "shine": ["shone"],
        "sleep": ["slept"], "speak": ["spoke"], "spend": ["spent"], "stand": ["stood"],
        "stick": ["stuck"], "swim": ["swam"], "take": ["took"], "teach": ["taught"],
        "tear": ["tore"], "think": ["thought"], "throw": ["threw"], "wake": ["woke"],
        "wear": ["wore"], "write": ["wrote"], "build": ["built"], "burn": ["burnt"],
        "drink": ["drank"], "drive": ["drove"], "understand": ["understood"],
    }

    @staticmethod
    def uses(word, english):
        """True when the sentence holds the word or an inflected form of it."""
        text = english.lower()
        w = word.lower()
        stems = {w}
        if len(w) > 3:
            if w.endswith("e"):
                stems.add(w[:-1])
            if w.endswith("y"):
                stems.add(w[:-1] + "i")
            stems.add(w + w[-1])  # doubled final consonant: stop -> stopped
        stems.update(Checker.IRREGULAR.get(w, []))
        return any(re.search(r"\b" + re.escape(s), text) for s in stems)


def spell_hints(book):
    folder = "/usr/share/dict"
    lists = [os.path.join(folder, f) for f in ("words", "american-english", "british-english")]
    lists = [p for p in lists if os.path.exists(p)]
    if not lists:
        print(f"spell: no word lists in {folder}")
        return
    known = set()
    for path in lists:
        with open(path, encoding="utf-8", errors="ignore") as f:
            known.update(w.strip().lower() for w in f)
    unknown = [w for w in sorted(book) if w not in known]
    print(f"spell: {len(unknown)} headwords not in {folder}")
    for w in unknown:
        print("  " + w)


def main(argv):
    partial = "--partial" in argv
    checker = Checker()
    book = checker.check_book(os.path.join(ROOT, "xkb"), None if partial else BOOK_SIZE)
    sentences = os.path.join(ROOT, "sentences.tsv")
    if os.path.exists(sentences):
        checker.check_sentences(sentences, book)
    elif not partial:
        checker.fault("sentences.tsv", "missing")
    if "--spell" in argv:
        spell_hints(book)
    for f in checker.faults:
        print("FAULT " + f)
    print("OK" if not checker.faults else f"{len(checker.faults)} faults")
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
