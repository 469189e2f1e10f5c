"""The browser build's home-screen icons: a chain of three red tokens across the game's ground.

Drawn once at 1024 px, where a token is its own 256 px sprite, then averaged down to each size.
The maskable icon fills its square, its tokens inside the middle 80 % circle that any mask keeps;
the others are rounded squares.
"""
import os

from .raster import Box, Canvas, Capsule, Linear, darken, lighten, write_png
from .tokens import KINDS, SIZE, token
from .ui import PATTERN

MASTER = 1024
KIND = "Red"
# The tokens' centres, bottom left to top right: their faces stay inside the mask's safe circle.
STEP = 190
CENTRES = [(MASTER / 2 + STEP * i, MASTER / 2 - STEP * i) for i in (-1, 0, 1)]
# name: (size, rounded corners)
ICONS = {"icon-192": (192, True), "icon-512": (512, True), "icon-maskable-512": (512, False)}


def master(rounded):
    canvas = Canvas(MASTER, MASTER)
    radius = MASTER * 0.22 if rounded else 0
    ground = Box(0, 0, MASTER, MASTER, radius)
    canvas.fill(ground, Linear((0, 0), lighten(PATTERN, 0.3), (0, MASTER), darken(PATTERN, 0.06)))
    colour = KINDS[KIND]
    (x0, y0), (x1, y1) = CENTRES[0], CENTRES[-1]
    canvas.fill(Capsule((x0, y0), (x1, y1), 56), Linear((x0, y0), colour, (x1, y1), lighten(colour, 0.35)), 0.85)
    for x, y in CENTRES:
        piece = token(KIND)
        piece.ox, piece.oy = int(x - SIZE / 2), int(y - SIZE / 2)
        canvas.draw(piece)
    return canvas


def averaged(canvas, size):
    """The canvas shrunk to size x size, each pixel the mean of the pixels it covers."""
    return _shrink_rows(_shrink_rows(canvas, size, across=True), size, across=False)


def _weights(source, size):
    """For each output index, the (source index, share) pairs it covers."""
    scale = source / size
    table = []
    for i in range(size):
        lo, hi = i * scale, (i + 1) * scale
        pairs = []
        j = int(lo)
        while j < hi and j < source:
            share = min(hi, j + 1) - max(lo, j)
            if share > 0:
                pairs.append((j, share / scale))
            j += 1
        table.append(pairs)
    return table


def _shrink_rows(canvas, size, across):
    w, h = (size, canvas.h) if across else (canvas.w, size)
    out = Canvas(w, h)
    table = _weights(canvas.w if across else canvas.h, size)
    for channel, target in zip(canvas.px, out.px):
        for y in range(h):
            for x in range(w):
                if across:
                    target[y * w + x] = sum(channel[y * canvas.w + j] * k for j, k in table[x])
                else:
                    target[y * w + x] = sum(channel[j * canvas.w + x] * k for j, k in table[y])
    return out


def write(folder):
    """Writes every icon into folder; returns their names."""
    os.makedirs(folder, exist_ok=True)
    masters = {rounded: master(rounded) for rounded in {rounded for _, rounded in ICONS.values()}}
    for name, (size, rounded) in ICONS.items():
        write_png(os.path.join(folder, name + ".png"), averaged(masters[rounded], size))
    return list(ICONS)
