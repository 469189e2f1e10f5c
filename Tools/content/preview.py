"""Contact sheets of the generated art, for a person to look at (not game content).

Pictures are shown twice: part way through (revealed elements in colour, the current one pale, the
rest hidden, as the game shows them) and complete. Tokens are shown in colour and in greyscale, on
a light and a dark ground. The background pattern is shown tiled, to see that it wraps.
"""
import json
import os
from multiprocessing import Pool

from .pictures import CANVAS_H, CANVAS_W
from .raster import Box, Canvas
from .sheet import grey, grid, load, pale, recoloured, save, shrink

PER_SHEET = 6


def picture_frames(args):
    root, entry = args
    base = os.path.join(root, "Sprites", "Pictures")
    card = load(os.path.join(base, "Card.png"))
    elements = [load(os.path.join(root, e["sprite"] + ".png"), e["offset"]["x"], e["offset"]["y"])
                for e in entry["elements"]]
    current = len(elements) // 2
    progress = Canvas(CANVAS_W, CANVAS_H)
    progress.draw(card)
    for e in elements[:current]:
        progress.draw(e)
    progress.draw(recoloured(elements[current], pale))
    complete = Canvas(CANVAS_W, CANVAS_H)
    complete.draw(card)
    for e in elements:
        complete.draw(e)
    silhouettes = Canvas(CANVAS_W, CANVAS_H)
    silhouettes.draw(card)
    for e in elements:
        silhouettes.draw(recoloured(e, pale))
    return [shrink(progress, 2), shrink(complete, 2), shrink(silhouettes, 2)]


def all_sheets(root, folder):
    os.makedirs(folder, exist_ok=True)
    out = []
    with open(os.path.join(root, "Sprites", "Pictures", "pictures.json")) as f:
        entries = json.load(f)["pictures"]
    with Pool() as pool:
        frames = pool.map(picture_frames, [(root, e) for e in entries], chunksize=1)
    for start in range(0, len(frames), PER_SHEET):
        cells = [c for triple in frames[start:start + PER_SHEET] for c in triple]
        path = os.path.join(folder, f"pictures-{start // PER_SHEET + 1}.png")
        out.append(save(path, grid(cells, 3, CANVAS_W // 2, CANVAS_H // 2)))
    out += token_sheets(root, folder)
    out += ui_sheets(root, folder)
    return out


def token_sheets(root, folder):
    base = os.path.join(root, "Sprites", "Tokens")
    names = ["Red", "Blue", "Green", "Yellow", "Purple", "Stone", "Red 1", "Red 2", "Red 3", "Highlight",
             "Puff", "Line"]
    sprites = [load(os.path.join(base, n + ".png")) for n in names if os.path.exists(os.path.join(base, n + ".png"))]
    cells = sprites[:6] + [recoloured(s, grey) for s in sprites[:6]] + sprites[6:]
    out = [save(os.path.join(folder, "tokens-light.png"), grid(cells, 6, 256, 256))]
    out.append(save(os.path.join(folder, "tokens-dark.png"), grid(cells, 6, 256, 256, background=(56, 64, 96))))
    small = [shrink(s, 2) for s in sprites[:6]]
    out.append(save(os.path.join(folder, "tokens-small.png"), grid(small, 6, 128, 128, gap=6)))
    return out


def ui_sheets(root, folder):
    base = os.path.join(root, "Sprites", "UI")
    if not os.path.isdir(base):
        return []
    names = sorted(n for n in os.listdir(base) if n.endswith(".png"))
    sprites = [load(os.path.join(base, n)) for n in names]
    w = max(s.w for s in sprites)
    h = max(s.h for s in sprites)
    out = [save(os.path.join(folder, "ui.png"), grid(sprites, 4, w, h, background=(200, 206, 222)))]
    pattern = os.path.join(base, "Background.png")
    if os.path.exists(pattern):
        tile = load(pattern)
        wide = Canvas(tile.w * 3, tile.h * 2)
        for i in range(3):
            for j in range(2):
                placed = Canvas(0, 0, i * tile.w, j * tile.h)
                placed.w, placed.h, placed.px = tile.w, tile.h, tile.px
                wide.draw(placed)
        out.append(save(os.path.join(folder, "background-tiled.png"), wide))
    return out
