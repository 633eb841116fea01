"""Reader of the menu-file format (menus, prompt screens, lesson pages, the
playback panel): a "[name]" opens a menu, then brace blocks follow in a fixed
order: background, group count, and per group an item count and its items.
Everything between the names and blocks is skipped. Works on the GBK bytes
exactly as the program scans them, so a file that reads here reads there."""

from dataclasses import dataclass, field


class MenuError(Exception):
    pass


@dataclass
class Item:
    caption: str
    picture: str
    x: int
    y: int
    kind: int
    state: int
    hover: str
    press: str
    note: str
    rest: int = 0
    frames: int = 0
    shape: int = 0
    points: list = field(default_factory=list)
    selected: str = ""
    unselected: str = ""
    action: str = "none"
    dialog: list = field(default_factory=list)

    @property
    def box(self):
        """Bounding box of the hit area (left, top, right, bottom)."""
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    @property
    def frame_count(self):
        if self.kind == 2:
            return 3
        if self.kind == 3:
            return 4
        if self.kind == 4:
            return self.frames
        return 2


@dataclass
class Menu:
    name: str
    background: str
    x: int
    y: int
    effect: int
    level: int
    extra1: str
    extra2: str
    extra3: str
    groups: list

    def items(self):
        for group in self.groups:
            yield from group


def number(text):
    """Leading decimal digits after white space, 0 when there are none."""
    text = text.lstrip(" \t\r\n")
    sign = 1
    if text[:1] in "+-" and text[:1] != "":
        sign = -1 if text[0] == "-" else 1
        text = text[1:]
    digits = ""
    for c in text:
        if not c.isdigit():
            break
        digits += c
    return sign * int(digits) if digits else 0


def menu_names(data):
    """Every bracketed name in file order, as the byte scanner finds them."""
    names = []
    pos = 0
    while True:
        start = data.find(b"[", pos)
        if start < 0:
            return names
        end = data.find(b"]", start + 1)
        if end < 0:
            return names
        names.append(data[start + 1:end].decode("gbk"))
        pos = end + 1


def _block(data, pos, what):
    start = data.find(b"{", pos)
    end = data.find(b"}", start + 1) if start >= 0 else -1
    if start < 0 or end < 0:
        raise MenuError("no closing brace for " + what)
    raw = data[start + 1:end]
    if len(raw) > 1023:
        raise MenuError(what + " block longer than 1023 bytes")
    return raw.decode("gbk"), end + 1


def parse_menu(data, name):
    """Reads the menu called name (first of that name) out of the file bytes."""
    pos = 0
    while True:
        start = data.find(b"[", pos)
        if start < 0:
            raise MenuError("menu not found: " + name)
        end = data.find(b"]", start + 1)
        if end < 0:
            raise MenuError("menu not found: " + name)
        pos = end + 1
        if data[start + 1:end].decode("gbk") == name:
            if end - start - 1 > 32:
                raise MenuError("menu name longer than 32 bytes: " + name)
            break
    text, pos = _block(data, pos, "background of " + name)
    f = text.split(",")
    if len(f) not in (6, 8):
        # Six fields leave the last running to the end; eight are the other form.
        if len(f) < 6:
            raise MenuError("background of %s has %d fields" % (name, len(f)))
        f = f[:7] + [",".join(f[7:])]
    extra2 = f[6] if len(f) > 6 else ""
    extra3 = f[7] if len(f) > 7 else ""
    menu = Menu(name, f[0], number(f[1]), number(f[2]), number(f[3]), number(f[4]), f[5], extra2, extra3, [])
    text, pos = _block(data, pos, "group count of " + name)
    groups = number(text)
    if groups > 16:
        raise MenuError("more than 16 groups in " + name)
    for g in range(groups):
        text, pos = _block(data, pos, "item count of %s group %d" % (name, g))
        items = []
        for i in range(number(text)):
            text, pos = _block(data, pos, "item %d of %s group %d" % (i, name, g))
            items.append(parse_item(text))
        menu.groups.append(items)
    return menu


def parse_item(text):
    f = text.split(",")
    if len(f) < 10:
        raise MenuError("item too short: " + text)
    item = Item(f[0], f[1], number(f[2]), number(f[3]), number(f[4]), number(f[5]), f[6], f[7], f[8])
    i = 9
    if item.kind == 4:
        item.rest, item.frames = number(f[9]), number(f[11])
        i = 12
    item.shape = number(f[i])
    i += 1
    if item.shape >= 2:
        count = min(number(f[i]), 16)
        i += 1
    else:
        count = 2
    for _ in range(count):
        if i + 1 >= len(f):
            raise MenuError("item points missing: " + text)
        item.points.append((number(f[i]), number(f[i + 1])))
        i += 2
    rest = f[i:]
    while rest and (rest[0].startswith("Selected=") or rest[0].startswith("Unselected=")):
        if rest[0].startswith("Selected="):
            item.selected = rest[0][len("Selected="):]
        else:
            item.unselected = rest[0][len("Unselected="):]
        rest = rest[1:]
    if rest:
        item.action = rest[0]
        if "DLGTMP_" in item.action:
            if len(rest) < 12:
                raise MenuError("a DLGTMP_ action needs 11 numbers: " + text)
            item.dialog = [number(v) for v in rest[1:12]]
    return item


def classify(action):
    """The action code the menu page gives an action text."""
    if action.startswith("MM_") or action.startswith("LINK_"):
        return 2
    if action.startswith("ACT_"):
        return 1
    if action == "EXIT":
        return 0
    if action in ("none", "") or "DLGTMP_" in action or action == "SW_MINIMIZE":
        return -2
    if "QMTL_" in action:
        return -3
    if action == "QMTLEXIT":
        return -4
    if action.startswith("LOAD:"):
        return -5
    return 6666


def bracket_trail_bytes(data):
    """Offsets of double-byte characters whose second byte the byte scanner
    would take for a bracket or brace."""
    bad = []
    i = 0
    while i < len(data):
        b = data[i]
        if b >= 0x81 and i + 1 < len(data):
            if data[i + 1] in b"[]{}":
                bad.append(i)
            i += 2
        else:
            i += 1
    return bad
