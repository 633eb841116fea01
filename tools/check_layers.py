#!/usr/bin/env python3
"""Fails when a folder includes a folder above it in the layer order.

The order is ARCHITECTURE.md's: platform (base < gdi, ado < media < ui < os)
< media < engine < runtime, accounts, study < shell. A folder may include its
own rank and below. A test folder keeps the rank of the folder it tests
(tests/engine as engine) and may also include the shared test helpers.
Usage: check_layers.py [source folder]
"""

import re
import sys
from pathlib import Path

RANKS = {
    "platform/base": 0,
    "platform/gdi": 1,
    "platform/ado": 1,
    "platform/media": 2,
    "platform/ui": 3,
    "platform/os": 4,
    "media": 10,
    "engine": 20,
    "runtime": 30,
    "accounts": 30,
    "study": 30,
    "shell": 40,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def rank_of(path):
    """The rank of the longest layer folder the path lies in, or None."""
    best = None
    for folder, rank in RANKS.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, rank)
    return best


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for file in sorted(root.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        rel = file.relative_to(root).as_posix()
        if rel.startswith(("build", ".")):
            continue
        owner = rank_of(rel[len("tests/"):] if rel.startswith("tests/") else rel)
        if owner is None:
            continue
        text = file.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = rank_of(match.group(1))
            if target is not None and target[1] > owner[1]:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{rel}:{line}: {owner[0]} includes {match.group(1)} from {target[0]}, a layer above it")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} upward include(s); the layer order is in ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
