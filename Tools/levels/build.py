"""Writes the game's content under Assets/Resources (see Tools/build-levels).

    build-levels           write every file; remove files of the folders it owns that it no longer makes
    build-levels --check   write nothing; fail if any file differs from what would be written

Reads the art's manifests (Sprites/Tokens/tokens.json, Sprites/Pictures/pictures.json), so run it
again after the art changes. The output is the same on every run and every machine.

Boards a designer saved in the board builder are kept (laid out as this tool lays out its own), and
so is the board a designer placed in a level, while that board exists.
"""
import argparse
import json
import os
import re
import sys

from . import boards, jsonfmt, pictures, scene, tokens
from .objects import Random

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Assets",
                                     "Resources"))
# Folders whose every .json file this tool makes; other files there are stale.
OWNED_FOLDERS = ["Tokens", "Boards", "Levels", "Prefabs/Tokens", "Prefabs/Levels", "Animations", "Materials"]
FILL_SOUND = "Sounds/Fill"
MIN_FIRST_CHAIN = 4  # a new board always offers a chain at least this long
# A board the builder made: its plain name (the builder's rule) and the most a file may hold.
DESIGNER_BOARD = re.compile(r"Boards/[A-Za-z0-9_-](?:[A-Za-z0-9 _-]{0,62}[A-Za-z0-9_-])?")
MAX_RECORD_BYTES = 1 << 20


def board_record(number, rows, kind_names):
    width, height = boards.size(rows)
    random = Random(7919 * number + 104729)
    for _ in range(1000):
        kinds = {}
        for y in range(height):
            for x in range(width):
                if boards.cell(rows, x, y) == boards.TOKEN:
                    kinds[(x, y)] = kind_names[random.below(len(kind_names))]
        if boards.largest_group(kinds, width, height) >= MIN_FIRST_CHAIN:
            break
    else:
        raise ValueError(f"board {number}: no layout with a chain of {MIN_FIRST_CHAIN}")
    cells = []
    for y in range(height):
        for x in range(width):
            mark = boards.cell(rows, x, y)
            token = None
            if mark == boards.TOKEN:
                token = f"Tokens/{kinds[(x, y)]}"
            elif mark == boards.STONE:
                token = "Tokens/Stone"
            cells.append({"token": token, "position": {"x": x, "y": y}})
    return {"width": width, "height": height, "possibleTokens": [f"Tokens/{k}" for k in kind_names],
            "cells": cells}


def read_record(root, path):
    """The JSON object in a content file, or None when there is none; a file too large or not an
    object stops the build with its name, and is left as it is."""
    full = os.path.join(root, path)
    if not os.path.isfile(full):
        return None
    if os.path.getsize(full) > MAX_RECORD_BYTES:
        raise ValueError(f"{path}: larger than {MAX_RECORD_BYTES} bytes; left as it is")
    with open(full, encoding="utf-8") as f:
        try:
            record = json.load(f)
        except (ValueError, RecursionError) as error:
            raise ValueError(f"{path}: not JSON ({error}); left as it is") from None
    if not isinstance(record, dict):
        raise ValueError(f"{path}: not a JSON object; left as it is")
    return record


def designer_boards(root, generated):
    """Boards a designer made in the builder (any board this tool does not make): kept as they are,
    laid out as this tool lays out its own, so the builder's files are already up to date."""
    found = {}
    base = os.path.join(root, "Boards")
    for name in sorted(os.listdir(base)) if os.path.isdir(base) else []:
        path = f"Boards/{name}"
        if not name.endswith(".json") or path in generated:
            continue
        record = read_record(root, path)
        if not DESIGNER_BOARD.fullmatch(path[:-len(".json")]) or not {"width", "height", "cells"} <= record.keys():
            raise ValueError(f"{path}: not a board the builder makes (a plain name, width, height, cells)")
        found[path] = record
    return found


def placed_board(root, number, default):
    """The board a designer placed in level `number` with the builder, while that board exists;
    else the level's own board."""
    try:
        record = read_record(root, f"Levels/Level {number}.json") or {}
    except ValueError:
        return default
    board = record.get("board")
    if isinstance(board, str) and DESIGNER_BOARD.fullmatch(board) and os.path.isfile(os.path.join(root, board + ".json")):
        return board
    return default


def kinds_for(number, rows):
    # Four kinds make longer chains: the first levels, and boards with few tokens.
    count = 4 if number <= 5 or boards.movable(rows) < 34 else 5
    return tokens.KIND_ORDER[:count]


def outputs(root):
    """Every file to write: resource path with extension -> content."""
    with open(os.path.join(root, "Sprites", "Tokens", "tokens.json")) as f:
        token_manifest = json.load(f)
    with open(os.path.join(root, "Sprites", "Pictures", "pictures.json")) as f:
        picture_manifest = json.load(f)
    kinds = tokens.kinds(token_manifest)
    missing = [k for k in tokens.KIND_ORDER + ["Stone"] if k not in kinds]
    if missing:
        raise ValueError(f"tokens.json has no kind {', '.join(missing)}")

    files = {}
    for name in tokens.KIND_ORDER + ["Stone"]:
        files[f"Tokens/{name}.json"] = tokens.record(kinds[name])
        files[f"Prefabs/Tokens/{name}.json"] = tokens.prefab(kinds[name], token_manifest)
    files["Animations/Token.json"] = tokens.token_animations()
    files["Animations/Element.json"] = pictures.element_animations()
    files["Materials/Picture Fill.json"] = pictures.fill_material()
    files["Materials/Background.json"] = scene.background_material()

    entries = sorted(picture_manifest["pictures"], key=lambda e: e["level"])
    if [e["level"] for e in entries] != list(range(1, len(entries) + 1)):
        raise ValueError("pictures.json must number its pictures 1 to N without gaps")
    if len(entries) != len(boards.BOARDS):
        raise ValueError(f"{len(entries)} pictures but {len(boards.BOARDS)} boards")
    for entry, rows in zip(entries, boards.BOARDS):
        number = entry["level"]
        if not 3 <= len(entry["elements"]) <= 6:
            raise ValueError(f"picture {number} has {len(entry['elements'])} elements, not 3 to 6")
        boards.check(number, rows)
        files[f"Boards/Board {number}.json"] = board_record(number, rows, kinds_for(number, rows))
        board = placed_board(root, number, f"Boards/Board {number}")
        files[f"Levels/Level {number}.json"] = {"number": number, "board": board, "attempts": 0}
        files[f"Prefabs/Levels/Level {number}.json"] = pictures.prefab(entry, picture_manifest, FILL_SOUND)

    files.update(designer_boards(root, files))
    files["GameSettings.json"] = scene.settings()
    files["Scenes/Game.json"] = scene.game_scene([kinds[k] for k in tokens.KIND_ORDER])
    files["Scenes/Playtest.json"] = scene.playtest_scene([kinds[k] for k in tokens.KIND_ORDER])
    return {path: jsonfmt.text(content) for path, content in files.items()}


def stale(root, files):
    found = []
    for folder in OWNED_FOLDERS:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            path = f"{folder}/{name}"
            if name.endswith(".json") and path not in files:
                found.append(path)
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(prog="build-levels", description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="only compare with the files on disk")
    parser.add_argument("--root", default=ROOT, help=argparse.SUPPRESS)
    args = parser.parse_args(argv)
    try:
        files = outputs(args.root)
    except ValueError as error:
        print(f"build-levels: {error}", file=sys.stderr)
        return 1
    old = stale(args.root, files)
    changed = []
    for path, content in files.items():
        full = os.path.join(args.root, path)
        try:
            with open(full, encoding="utf-8") as f:
                same = f.read() == content
        except FileNotFoundError:
            same = False
        if same:
            continue
        changed.append(path)
        if not args.check:
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(content)
    if args.check:
        for path in changed:
            print(f"out of date: {path}", file=sys.stderr)
        for path in old:
            print(f"stale: {path}", file=sys.stderr)
        if changed or old:
            print("run Tools/build-levels to regenerate the content", file=sys.stderr)
            return 1
        print(f"content up to date: {len(files)} files")
        return 0
    for path in old:
        os.remove(os.path.join(args.root, path))
    print(f"wrote {len(changed)} of {len(files)} files" + (f", removed {len(old)} stale" if old else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
