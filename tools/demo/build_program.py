#!/usr/bin/env python3
"""Makes the demo program folder: text files of data/program written as GBK
with Windows line ends, and every picture, sound, tune and video generated.

Usage: build_program.py --data DATA_DIR --out PROGRAM_DIR --cache CACHE_DIR [--stamp FILE]
"""

import argparse
import hashlib
import json
import os
import shutil
import sys
from multiprocessing import Pool
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import menufile  # noqa: E402

# Prompt screens that the program opens both from the work folder and from "zaz".
COPIES = {"dlgcorrect.txt": "zaz/dlgcorrect.txt", "dlgwrong.txt": "zaz/dlgwrong.txt"}
# Folders the program expects to exist and fills itself.
EMPTY_FOLDERS = ["listword"]


def save_bmp(img, path):
    """24-bit BMP, bottom-up, with the 40-byte info header."""
    path.parent.mkdir(parents=True, exist_ok=True)
    img.convert("RGB").save(path, "BMP")


def program_path(name):
    """File of the program folder for a name as menu files write it."""
    return name.lstrip("\\").replace("\\", "/")


def convert_texts(data, out):
    made = []
    src = data / "program"
    for path in sorted(src.rglob("*")):
        if path.is_dir():
            continue
        rel = path.relative_to(src).as_posix()
        text = path.read_text(encoding="utf-8")
        raw = text.replace("\r\n", "\n").replace("\n", "\r\n").encode("gbk")
        for target in [rel] + ([COPIES[rel]] if rel in COPIES else []):
            dest = out / target
            dest.parent.mkdir(parents=True, exist_ok=True)
            dest.write_bytes(raw)
            made.append(target)
    return made


def menu_files(out, texts):
    """Every generated text file that holds menus, with its menus parsed."""
    result = {}
    for rel in texts:
        if not rel.lower().endswith(".txt"):
            continue
        data = (out / rel).read_bytes()
        names = menufile.menu_names(data)
        if names:
            result[rel] = {name: menufile.parse_menu(data, name) for name in dict.fromkeys(names)}
    return result


def collect_buttons(menus, designs):
    """One strip per picture file; every item that names it must agree on its
    size and frames."""
    jobs = {}
    for rel, file_menus in menus.items():
        for menu in file_menus.values():
            for item in menu.items():
                if item.kind == 0 or not item.picture:
                    continue
                key = item.picture.lower()
                design = dict(designs["pictures"].get(key, {}))
                if "label" not in design and item.caption in designs["labels"]:
                    design["label"] = designs["labels"][item.caption]
                x0, y0, x1, y1 = item.box
                shape = (x1 - x0, y1 - y0, item.kind, item.frames)
                if key in jobs and jobs[key][2] != shape:
                    raise SystemExit("%s is used with different sizes or kinds (%s in %s)" % (item.picture, item.caption, rel))
                jobs[key] = (item, design, shape)
    return jobs


def render_button(args):
    import buttons
    key, item, design, out = args
    save_bmp(buttons.render_strip(item, design), out / program_path(key))
    return program_path(key)


def render_screen(args):
    import screens
    import buttons
    from PIL import Image
    rel, design, out, menus = args
    img = screens.render_screen(design)
    if "bake" in design:
        # Prompt screens paint only their background and checked buttons, so the
        # background carries every button's normal look.
        file_rel, name = design["bake"]
        for item in menus[file_rel][name].items():
            # Scroll buttons stay put while the screen scrolls under them.
            if item.kind == 0 or item.action.startswith("MM_"):
                continue
            strip = Image.open(out / program_path(item.picture.lower())).convert("RGB")
            frame = buttons.normal_frame(strip, item)
            mask = Image.eval(frame, lambda v: 255).convert("L")
            px, mp = frame.load(), mask.load()
            for y in range(frame.size[1]):
                for x in range(frame.size[0]):
                    if px[x, y] == buttons.KEY:
                        mp[x, y] = 0
            img.paste(frame, (item.x, item.y), mask)
    save_bmp(img, out / rel)
    return rel


def render_picture(args):
    import pictures
    kind, rel, out = args
    path = out / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    if kind == "bmp":
        save_bmp(pictures.BMPS[rel](), path)
    elif kind == "jpg":
        pictures.JPEGS[rel]().save(path, "JPEG", quality=88)
    else:
        pictures.GIFS[rel](path)
    return rel


def render_clip(args):
    """Videos are the slow part: kept in the cache by the content of their makers."""
    import video
    rel, out, cache = args
    digest = hashlib.sha256()
    for name in ("video.py", "skin.py", "sounds.py"):
        digest.update((HERE / name).read_bytes())
    digest.update(rel.encode())
    cached = cache / (digest.hexdigest()[:24] + Path(rel).suffix)
    if not cached.exists():
        cache.mkdir(parents=True, exist_ok=True)
        tmp = cached.with_suffix(".tmp" + cached.suffix)
        video.CLIPS[rel](tmp)
        tmp.replace(cached)
    dest = out / rel
    dest.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(cached, dest)
    return rel


def render_group(args):
    """Sounds, tunes and resource bitmaps, each quick, in one task."""
    import music
    import resources
    import sounds
    what, out, screen_designs = args
    if what == "sounds":
        return sounds.build(out)
    if what == "music":
        return music.build(out)
    return resources.build(out, save_bmp, screen_designs)


def build(data, out, cache, jobs):
    import pictures
    import video
    out.mkdir(parents=True, exist_ok=True)
    made = convert_texts(data, out)
    menus = menu_files(out, made)
    designs = json.loads((data / "skin" / "buttons.json").read_text(encoding="utf-8"))
    screen_designs = json.loads((data / "skin" / "screens.json").read_text(encoding="utf-8"))
    button_jobs = collect_buttons(menus, designs)
    with Pool(jobs) as pool:
        slow = [pool.apply_async(render_clip, ((rel, out, cache),)) for rel in video.CLIPS]
        groups = [pool.apply_async(render_group, ((what, out, screen_designs),)) for what in ("sounds", "music", "resources")]
        made += pool.map(render_button, [(k, item, design, out) for k, (item, design, _) in button_jobs.items()])
        pics = [("bmp", rel, out) for rel in pictures.BMPS] + [("jpg", rel, out) for rel in pictures.JPEGS] + \
               [("gif", rel, out) for rel in pictures.GIFS]
        made += pool.map(render_picture, pics)
        made += pool.map(render_screen, [(rel, design, out, menus) for rel, design in screen_designs.items()])
        for g in groups:
            made += g.get()
        made += [r.get() for r in slow]
    for folder in EMPTY_FOLDERS:
        (out / folder).mkdir(exist_ok=True)
    forget_old_files(out, cache, made)
    return made


def forget_old_files(out, cache, made):
    """Removes files an earlier run made that this run no longer makes; files
    other build steps put into the folder are left alone."""
    manifest = cache / "manifest.txt"
    now = set(made)
    if manifest.exists():
        for rel in manifest.read_text(encoding="utf-8").splitlines():
            if rel and rel not in now and (out / rel).is_file():
                (out / rel).unlink()
    cache.mkdir(parents=True, exist_ok=True)
    manifest.write_text("\n".join(sorted(now)) + "\n", encoding="utf-8")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--data", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--cache", required=True, type=Path)
    ap.add_argument("--stamp", type=Path)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    made = build(args.data.resolve(), args.out.resolve(), args.cache.resolve(), args.jobs)
    print("Demo program folder: %d files in %s" % (len(made), args.out))
    if args.stamp:
        args.stamp.write_text("\n".join(sorted(made)) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
