"""Regenerates every sprite and sound under Assets/Resources (see Tools/generate-content).

    generate-content                  all art and sounds
    generate-content --only pictures  one group: tokens, pictures, ui, sounds, icons (the browser
                                      build's, into web/icons)
    generate-content --sheets DIR     also write contact sheets (PNG) into DIR for a person to look at

Pictures are drawn in parallel, one process each; the output does not depend on the order in
which they finish.
"""
import argparse
import json
import os
import sys
from multiprocessing import Pool

from . import icons, pictures, scenes, sounds, tokens, ui

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Assets",
                                     "Resources"))
ICONS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web", "icons"))
GROUPS = ("tokens", "pictures", "ui", "sounds", "icons")


def picture_job(args):
    root, index = args
    name, draw = scenes.SCENES[index]
    return pictures.build(root, index + 1, name, draw)


def token_job(args):
    root, index = args
    name, canvas, ppu = tokens.sprite(index)
    tokens.write(root, name, canvas, ppu)
    return name


def ui_job(args):
    return ui.write(args)


def main(argv=None):
    parser = argparse.ArgumentParser(prog="generate-content", description=__doc__.split("\n")[0])
    parser.add_argument("--only", choices=GROUPS, action="append", help="generate only this group")
    parser.add_argument("--sheets", metavar="DIR", help="write contact sheets into DIR")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--root", default=ROOT, help=argparse.SUPPRESS)
    parser.add_argument("--icons", default=ICONS, help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    groups = args.only or GROUPS
    root = args.root

    with Pool(max(1, args.jobs)) as pool:
        if "tokens" in groups:
            names = pool.map(token_job, [(root, i) for i in range(tokens.count())])
            write_json(os.path.join(root, "Sprites", "Tokens", "tokens.json"), tokens.manifest())
            print(f"tokens: {len(names)} sprites")
        if "ui" in groups:
            names = pool.map(ui_job, [(root, i) for i in range(ui.count())])
            print(f"ui: {len(names)} sprites")
        if "pictures" in groups:
            pictures.write_card(root)
            entries = pool.map(picture_job, [(root, i) for i in range(len(scenes.SCENES))], chunksize=1)
            pictures.write_manifest(root, entries)
            print(f"pictures: {len(entries)} pictures, {sum(len(e['elements']) for e in entries)} elements")
        if "sounds" in groups:
            names = pool.map(sounds.write, [(root, name) for name in sounds.NAMES])
            print(f"sounds: {len(names)} clips")
        if "icons" in groups:
            print(f"icons: {len(icons.write(args.icons))} images")
    if args.sheets:
        from . import preview
        for path in preview.all_sheets(root, args.sheets):
            print(f"sheet: {path}")


def write_json(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    sys.exit(main())
