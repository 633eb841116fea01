#!/usr/bin/env python3
"""make_seeds.py PROGRAM_FOLDER SEED_FOLDER: a small seed corpus for each fuzz
target, from the demo program folder's own files and a few texts of the
script language, the query texts and the page lists.

Each target gets a folder SEED_FOLDER/<target>; files larger than the limit are
left out so that the fuzzers keep their inputs small."""

import hashlib
import sys
from pathlib import Path

LIMIT = 64 * 1024
PER_PATTERN = 12

# Target: file patterns under the program folder.
FILES = {
    "fuzz_picture": ["**/*.bmp", "**/*.jpg"],
    "fuzz_platform_gdi": ["**/*.bmp"],
    "fuzz_platform_ui_controls": ["**/*.bmp"],
    "fuzz_platform_media": ["**/*.wav", "**/*.gif", "**/*.mid"],
    "fuzz_menu": ["menufile.txt", "*.txt", "zaz/*.txt"],
    "fuzz_document": ["**/*.qmd"],
    "fuzz_page_list": ["pages.txt", "**/pages*.txt"],
}

# Target: texts in the program's own encoding.
TEXTS = {
    "fuzz_expression": [
        "a+1", "(a*2-1)/3", "t=\"text\"", "a>2 and a<5", "not a", "1 xor 3", "a%2", "-(a)", "\"x\"+t",
    ],
    "fuzz_script": [
        "a>2", "变量赋值:a=a+1", "变量赋值:t=a*2.5", "删除变量:a", "GOTO:x", "callfor:y", "LOAD:a.qmd",
        "CALL:act.qmd", "POPUP:p.qmd", "ACT_PD", "ACT_PU", "标准正确对话框", "标准错误对话框", "继续//$Dir=a",
        "$Dir=abc;$Cha=1", "#a", "暂停一下", "ENDD",
    ],
    "fuzz_platform_ado": [
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\w\\zaz\\userrec.mdb;",
        "select * from userrecord", "SELECT word FROM Xkb WHERE ID=3", "书名=#新课程标准#", "username=#张三#",
        "nexttime<=#2026-12-13#", "UPDATE userrecord SET 当前组=2", "2026-12-13 08:30:00",
    ],
}

# The text fuzzer reads eight bytes of font and format choices before its text.
TEXT_DRAWS = [
    (bytes([0x14, 0, 0, 0x01, 0x25, 0, 0, 0]), "Hello, world"),
    (bytes([0xF0, 0x08, 0x02, 0x02, 0x10, 0, 0, 0]), "单词 word\nline"),
    (bytes([0x20, 0x10, 0x04, 0x31, 0, 0x01, 0, 0]), "&File\tTab"),
]


def write(folder: Path, data: bytes) -> None:
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program, seeds = Path(sys.argv[1]), Path(sys.argv[2])
    if not program.is_dir():
        print(f"make_seeds: no program folder {program}; build it first (make program)", file=sys.stderr)
        return 1
    for target, patterns in FILES.items():
        for pattern in patterns:
            found = [p for p in program.glob(pattern) if p.is_file() and 0 < p.stat().st_size <= LIMIT]
            # The smallest files of each kind: small inputs keep the fuzzer fast.
            for path in sorted(found, key=lambda p: (p.stat().st_size, str(p)))[:PER_PATTERN]:
                write(seeds / target, path.read_bytes())
    for target, texts in TEXTS.items():
        for text in texts:
            write(seeds / target, text.encode("gb18030"))
    for header, text in TEXT_DRAWS:
        write(seeds / "fuzz_platform_gdi_text", header + text.encode("gb18030"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
