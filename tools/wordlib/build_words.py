#!/usr/bin/env python3
"""Prepare the content of the word library: phonetic symbols, word and sentence
sounds, word books.

Reads data/words/ (the senior-high book xkb/*.tsv, sentences.tsv, books.tsv and
the lists it names), speaks every word and sentence with espeak-ng, encodes the
speech with lame, and writes

  PROGRAM/zaz/soundlib.lib         the word clips back to back
  PROGRAM/zaz/sentwav/sNNNN.mp3    one clip per example sentence
  STAGING/words.tsv                word, meaning, symbol, clip offset, clip length
  STAGING/books.tsv                book name, table, word numbers in the book
  STAGING/sentences.tsv            sentence number, word, sentence, meaning, clip name

for make_wordlib, which writes the databases. The phonetic symbols come from
the IPA espeak-ng gives, through the one table ipa_notation.tsv; a symbol the
table lacks stops the build. Clips are cached by content (text, voice and
encoder settings, program versions), so an unchanged list rebuilds quickly.
"""
import argparse
import concurrent.futures
import hashlib
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
VOICE = "en"
SPEED = 150  # words per minute: a little slower than espeak-ng's default for learners
LAME_ARGS = ["--quiet", "--cbr", "-b", "32", "-m", "m", "-t", "--noreplaygain"]


class BuildError(Exception):
    pass


# ---------------------------------------------------------------------------
# Phonetic notation


class Notation:
    """The IPA-to-notation table and the conversion through it."""

    def __init__(self, path):
        self.entries = {}  # ipa -> (notation, kind)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                fields = line.split("\t")
                if len(fields) != 3 or not fields[2]:
                    raise BuildError(f"{path}:{number}: expected ipa<TAB>notation<TAB>kind")
                ipa, notation, kind = fields[0], fields[1], fields[2].split()[0]
                if ipa.startswith("U+"):
                    ipa = chr(int(ipa[2:], 16))
                if kind not in ("vowel", "consonant", "length", "stress", "stress2", "space", "drop"):
                    raise BuildError(f"{path}:{number}: unknown kind {kind!r}")
                if (notation == "") != (kind == "drop"):
                    raise BuildError(f"{path}:{number}: only a dropped mark has an empty notation")
                if not is_notation_text(notation):
                    raise BuildError(f"{path}:{number}: notation {notation!r} is not printable ASCII without capitals")
                if ipa in self.entries:
                    raise BuildError(f"{path}:{number}: {ipa!r} is listed twice")
                self.entries[ipa] = (notation, kind)
        self.longest = max(len(k) for k in self.entries)

    def tokens(self, ipa):
        """Splits IPA into table entries, longest first; raises on a symbol the table lacks."""
        result = []
        i = 0
        while i < len(ipa):
            for size in range(min(self.longest, len(ipa) - i), 0, -1):
                if ipa[i:i + size] in self.entries:
                    result.append(ipa[i:i + size])
                    i += size
                    break
            else:
                raise BuildError(f"no notation for {ipa[i]!r} (U+{ord(ipa[i]):04X})")
        return result

    def kind(self, token):
        return self.entries[token][1]

    def convert(self, ipa):
        tokens = self.place_stress(self.tokens(ipa.strip()))
        return "".join(self.entries[t][0] for t in tokens)

    def place_stress(self, tokens):
        """espeak-ng marks stress before the vowel; dictionaries mark it before the
        syllable. Each mark moves left over the longest onset the consonants before
        it allow. A word of one syllable keeps no mark."""
        tokens = list(tokens)
        vowel_runs = 0
        previous = None
        for t in tokens:
            k = self.kind(t)
            if k == "vowel" and previous not in ("vowel", "length"):
                vowel_runs += 1
            if k not in ("stress", "stress2", "drop"):
                previous = k
        if vowel_runs <= 1:
            return [t for t in tokens if self.kind(t) not in ("stress", "stress2")]
        for i in range(len(tokens)):
            if self.kind(tokens[i]) not in ("stress", "stress2"):
                continue
            start = i
            while start > 0 and self.kind(tokens[start - 1]) == "consonant":
                start -= 1
            # The longest run of the consonants before the mark that can begin a syllable.
            target = i
            for s in range(start, i):
                if tuple(tokens[s:i]) in ONSETS:
                    target = s
                    break
            if target < i:
                mark = tokens.pop(i)
                tokens.insert(target, mark)
        return tokens


def onsets():
    singles = "b d f ɡ h j k l m n p r ɹ s ʃ t θ ð v w x z ʒ tʃ dʒ".split()
    pairs = ("pl pɹ bl bɹ kl kɹ ɡl ɡɹ tɹ dɹ fl fɹ θɹ ʃɹ sp st sk sm sn sl sw tw dw kw ɡw θw "
             "pj bj kj ɡj mj nj fj vj hj lj sj tj dj").split()
    triples = ["spl", "spɹ", "stɹ", "skɹ", "skw", "skj", "spj"]
    return {(c,) for c in singles} | {tuple(group) for group in pairs + triples}


ONSETS = onsets()


def is_notation_text(text):
    return all(32 <= ord(c) < 127 and not ("A" <= c <= "Z") for c in text)


# ---------------------------------------------------------------------------
# Word data


def read_tsv(path, columns):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != columns:
                raise BuildError(f"{path}:{number}: expected {columns} fields")
            rows.append(fields)
    return rows


def read_book(data):
    folder = os.path.join(data, "xkb")
    rows = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".tsv"):
            rows += read_tsv(os.path.join(folder, name), 2)
    return rows


def select_books(data, words, sentence_words):
    """Each book as (name, table, word numbers into the senior-high book, 1-based)."""
    number = {w: i + 1 for i, (w, _) in enumerate(words)}
    books = []
    for name, table, source in read_tsv(os.path.join(data, "books.tsv"), 3):
        if source == "all":
            ids = list(range(1, len(words) + 1))
        elif source.startswith("slice "):
            first, last = (int(n) for n in source[6:].split())
            if not 1 <= first <= last <= len(words):
                raise BuildError(f"book {name}: slice {first} {last} is outside the senior-high book")
            ids = list(range(first, last + 1))
        elif source == "with-sentences":
            ids = [number[w] for w, _ in words if w in sentence_words]
        elif source == "without-sentences":
            ids = [number[w] for w, _ in words if w not in sentence_words]
        elif source.startswith("list "):
            listed = [r[0] for r in read_tsv(os.path.join(data, source[5:]), 1)]
            missing = [w for w in listed if w not in number]
            if missing:
                raise BuildError(f"book {name}: not in the senior-high book: {', '.join(missing)}")
            if len(set(listed)) != len(listed):
                raise BuildError(f"book {name}: a word is listed twice")
            ids = [number[w] for w in listed]
        else:
            raise BuildError(f"book {name}: unknown word source {source!r}")
        if not ids:
            raise BuildError(f"book {name} has no words")
        books.append((name, table, ids))
    return books


# ---------------------------------------------------------------------------
# Speech


def tool_version(command):
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    return out.splitlines()[0].strip() if out else ""


class Speaker:
    """Speaks texts into MP3 clips in the cache folder, each named by a hash of
    everything that shapes it; also keeps the IPA that espeak-ng printed."""

    def __init__(self, cache):
        self.cache = cache
        os.makedirs(cache, exist_ok=True)
        self.recipe = "|".join([tool_version(["espeak-ng", "--version"]), tool_version(["lame", "--version"]),
                                VOICE, str(SPEED), " ".join(LAME_ARGS)])

    def key(self, text):
        return hashlib.sha256(f"{self.recipe}\n{text}".encode("utf-8")).hexdigest()

    def paths(self, text):
        base = os.path.join(self.cache, self.key(text))
        return base + ".mp3", base + ".ipa"

    def is_cached(self, text):
        return all(os.path.exists(p) for p in self.paths(text))

    def speak(self, text):
        mp3, ipa = self.paths(text)
        with tempfile.TemporaryDirectory(dir=self.cache) as work:
            wav = os.path.join(work, "speech.wav")
            spoken = subprocess.run(["espeak-ng", "--ipa", "-v", VOICE, "-s", str(SPEED), "-w", wav, text],
                                    capture_output=True, text=True)
            if spoken.returncode != 0 or not os.path.exists(wav):
                raise BuildError(f"espeak-ng failed on {text!r}: {spoken.stderr.strip()}")
            encoded = subprocess.run(["lame", *LAME_ARGS, wav, os.path.join(work, "speech.mp3")],
                                     capture_output=True, text=True)
            if encoded.returncode != 0:
                raise BuildError(f"lame failed on {text!r}: {encoded.stderr.strip()}")
            with open(os.path.join(work, "speech.ipa"), "w", encoding="utf-8") as f:
                f.write(spoken.stdout.strip())
            # The IPA goes in first: a clip present in the cache always has its IPA.
            os.replace(os.path.join(work, "speech.ipa"), ipa)
            os.replace(os.path.join(work, "speech.mp3"), mp3)

    def speak_all(self, texts, jobs):
        todo = sorted({t for t in texts if not self.is_cached(t)})
        if todo:
            print(f"speaking {len(todo)} texts with {jobs} jobs", flush=True)
            with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
                for future in [pool.submit(self.speak, t) for t in todo]:
                    future.result()

    def clip(self, text):
        with open(self.paths(text)[0], "rb") as f:
            return f.read()

    def ipa(self, text):
        with open(self.paths(text)[1], encoding="utf-8") as f:
            return f.read()


# ---------------------------------------------------------------------------
# Output


def write_atomically(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def tsv(rows):
    return "".join("\t".join(str(v) for v in row) + "\n" for row in rows).encode("utf-8")


def build(args):
    notation = Notation(os.path.join(HERE, "ipa_notation.tsv"))
    words = read_book(args.data)
    sentences = read_tsv(os.path.join(args.data, "sentences.tsv"), 3)
    known = {w for w, _ in words}
    for word, _, _ in sentences:
        if word not in known:
            raise BuildError(f"sentence for {word!r}, which is not in the senior-high book")
    books = select_books(args.data, words, {s[0] for s in sentences})

    speaker = Speaker(args.cache)
    speaker.speak_all([w for w, _ in words] + [s[1] for s in sentences], args.jobs)

    # Word clips, symbols and the sound library.
    library = bytearray()
    word_rows = []
    faults = []
    for word, meaning in words:
        try:
            symbol = notation.convert(speaker.ipa(word))
        except BuildError as e:
            faults.append(f"{word}: {e}")
            continue
        clip = speaker.clip(word)
        word_rows.append((word, meaning, symbol, len(library), len(clip)))
        library += clip
    if faults:
        raise BuildError("phonetic symbols the notation table lacks:\n  " + "\n  ".join(faults))

    # Sentence clips, named by sentence number.
    sentwav = os.path.join(args.program, "zaz", "sentwav")
    os.makedirs(sentwav, exist_ok=True)
    sentence_rows = []
    names = set()
    for number, (word, sentence, meaning) in enumerate(sentences, 1):
        name = f"s{number:04d}"
        names.add(name + ".mp3")
        target = os.path.join(sentwav, name + ".mp3")
        clip = speaker.clip(sentence)
        if not os.path.exists(target) or os.path.getsize(target) != len(clip) or open(target, "rb").read() != clip:
            write_atomically(target, clip)
        sentence_rows.append((number, word, sentence, meaning, name))
    for stale in set(os.listdir(sentwav)) - names:
        os.remove(os.path.join(sentwav, stale))

    write_atomically(os.path.join(args.program, "zaz", "soundlib.lib"), bytes(library))
    write_atomically(os.path.join(args.staging, "words.tsv"), tsv(word_rows))
    write_atomically(os.path.join(args.staging, "books.tsv"),
                     tsv((name, table, ",".join(map(str, ids))) for name, table, ids in books))
    write_atomically(os.path.join(args.staging, "sentences.tsv"), tsv(sentence_rows))
    print(f"{len(word_rows)} words ({len(library)} bytes of clips), {len(sentence_rows)} sentences, "
          f"{len(books)} books")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", required=True, help="the folder data/words")
    parser.add_argument("--program", required=True, help="the program folder to write the sounds into")
    parser.add_argument("--staging", required=True, help="the folder for the lists make_wordlib reads")
    parser.add_argument("--cache", required=True, help="the folder of cached clips")
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()
    parser.add_argument("--jobs", type=int, default=cores or 2)
    args = parser.parse_args()
    try:
        build(args)
    except (BuildError, OSError, subprocess.CalledProcessError) as e:
        print(f"build_words: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
