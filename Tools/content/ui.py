"""User-interface art: panel, buttons, rate stars, the dim overlay, the board's cells and the
scrolling background tile.

UI images are stretched over their widget's rectangle, so each is drawn at the size (in
1080 x 1920 canvas units) and aspect of the widget it is meant for; at 540 x 960 it scales by half.
"""
import json
import math
import os

from .raster import (Box, Canvas, Circle, Ellipse, Polygon, darken, heart, lighten, star, vertical,
                     write_png)

INK = (64, 50, 80)
PANEL = (255, 251, 244)
GREEN = (92, 196, 88)
PATTERN = (226, 232, 250)  # pale lavender-blue ground of the background tile


def panel(w=900, h=1000):
    """The panels' card: warm white with a soft shadow and a deeper lower rim."""
    canvas = Canvas(w, h)
    body = Box(24, 16, w - 24, h - 40, 64)
    canvas.shadow(body, dy=14, soft=10, opacity=0.28)
    canvas.fill(body.moved(0, 12), (226, 212, 196))
    canvas.fill(body.grow(2), (232, 220, 204))
    canvas.fill(body, vertical(body, (255, 254, 250), PANEL))
    canvas.fill(Box(60, 40, w - 60, 56, 8), (255, 255, 255), 0.8)
    return canvas


def button(colour=GREEN, pressed=False, w=560, h=190):
    """A pill button with a darker lip under it; pressed, it sinks onto the lip and darkens."""
    canvas = Canvas(w, h)
    lip = 14
    top = 16 + (lip - 4 if pressed else 0)
    body = Box(16, top, w - 16, h - 16 - lip + (lip - 4 if pressed else 0), (h - 32 - lip) / 2)
    base = Box(16, 16 + lip, w - 16, h - 16, (h - 32 - lip) / 2)
    canvas.shadow(base, dy=6, soft=6, opacity=0.25)
    fill = darken(colour, 0.1) if pressed else colour
    canvas.fill(base.grow(5), darken(colour, 0.5))
    canvas.fill(base, darken(colour, 0.3))
    canvas.fill(body.grow(5), darken(colour, 0.5))
    canvas.fill(body, vertical(body, lighten(fill, 0.18), darken(fill, 0.04)))
    x0, y0, x1, y1 = body.bounds()
    sheen = Box(x0 + 40, y0 + 12, x1 - 40, y0 + 40, 14)
    canvas.fill(sheen, (255, 255, 255), 0.35 if not pressed else 0.2)
    return canvas


def secondary_button(pressed=False, w=400, h=150):
    """The quiet button ("Later"): white with an outline, the same lip as the primary one."""
    canvas = Canvas(w, h)
    lip = 10
    sink = lip - 3 if pressed else 0
    body = Box(12, 12 + sink, w - 12, h - 12 - lip + sink, (h - 24 - lip) / 2)
    base = Box(12, 12 + lip, w - 12, h - 12, (h - 24 - lip) / 2)
    canvas.shadow(base, dy=5, soft=5, opacity=0.2)
    canvas.fill(base.grow(5), (120, 120, 150))
    canvas.fill(base, (200, 202, 220))
    canvas.fill(body.grow(5), (120, 120, 150))
    canvas.fill(body, (236, 238, 246) if pressed else vertical(body, (255, 255, 255), (242, 244, 250)))
    return canvas


def rate_star(filled, size=200):
    c = size / 2
    shape = Polygon(star(c, c + 6, size * 0.44, size * 0.21), round=size * 0.04)
    canvas = Canvas(size, size)
    if filled:
        canvas.shadow(shape, dy=6, soft=5, opacity=0.25)
        canvas.fill(shape.grow(6), (196, 120, 20))
        canvas.fill(shape, vertical(shape, (255, 232, 110), (255, 186, 40)))
        canvas.fill(Ellipse(c - size * 0.1, c - size * 0.14, size * 0.1, size * 0.05).rotated(-35, c - size * 0.1,
                                                                                         c - size * 0.14),
                    (255, 255, 255), 0.6)
    else:
        canvas.fill(shape.grow(6), (176, 178, 200))
        canvas.fill(shape, (232, 234, 244))
    return canvas


def gear(size=160):
    """The settings button: a round white button, like the quiet one, with a plum gear on it."""
    canvas = Canvas(size, size)
    c = size / 2
    lip = 8
    base = Circle(c, c + lip / 2, c - 14)
    body = Circle(c, c - lip / 2, c - 14)
    canvas.shadow(base, dy=5, soft=5, opacity=0.2)
    canvas.fill(base.grow(4), (120, 120, 150))
    canvas.fill(base, (200, 202, 220))
    canvas.fill(body.grow(4), (120, 120, 150))
    canvas.fill(body, vertical(body, (255, 255, 255), (242, 244, 250)))
    gy = c - lip / 2
    wheel = Circle(c, gy, size * 0.2)
    for i in range(8):
        wheel = wheel | Box(c - size * 0.05, gy - size * 0.29, c + size * 0.05, gy - size * 0.15,
                            size * 0.02).rotated(i * 45, c, gy)
    canvas.fill(wheel - Circle(c, gy, size * 0.085), INK)
    return canvas


def dim():
    """A white square; the game tints it dark and translucent to dim what is under a panel."""
    canvas = Canvas(8, 8)
    canvas.fill(Box(-1, -1, 9, 9), (255, 255, 255))
    return canvas


def cell(size=128):
    """One board cell: a soft, light rounded square that shows where tokens can be (and where
    the board has holes)."""
    canvas = Canvas(size, size)
    box = Box(6, 6, size - 6, size - 6, 22)
    canvas.fill(box, (255, 255, 255), 0.55)
    canvas.fill(box.outline(3), (255, 255, 255), 0.8)
    return canvas


def board(w=1024, h=1024):
    """A translucent rounded backdrop behind the whole board."""
    canvas = Canvas(w, h)
    box = Box(12, 12, w - 12, h - 12, 56)
    canvas.shadow(box, dy=8, soft=10, opacity=0.15)
    canvas.fill(box, (255, 255, 255), 0.45)
    canvas.fill(box.outline(6), (255, 255, 255), 0.7)
    return canvas


class Random:
    """A small fixed generator, so the confetti lands in the same places every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return self.state / 2147483648

    def range(self, a, b):
        return a + (b - a) * self.next()


def background(size=512):
    """Soft confetti in the token shapes on a pastel ground. Every shape is also drawn shifted by
    one tile in each direction, so the tile wraps seamlessly left-right (and top-bottom)."""
    canvas = Canvas(size, size)
    canvas.fill(Box(-2, -2, size + 2, size + 2), PATTERN)
    rng = Random(7)
    tints = [(214, 222, 246), (236, 240, 252), (220, 228, 248), (232, 226, 248)]
    count = 22
    for i in range(count):
        # Jittered grid, so the confetti is spread evenly rather than clumped.
        gx, gy = i % 5, i // 5
        x = (gx + rng.range(0.15, 0.85)) * size / 5
        y = (gy + rng.range(0.15, 0.85)) * size / (count / 5)
        r = rng.range(14, 24)
        angle = rng.range(0, 360)
        kind = i % 5
        colour = tints[int(rng.next() * len(tints)) % len(tints)]
        for dx in (-size, 0, size):
            for dy in (-size, 0, size):
                cx, cy = x + dx, y + dy
                if kind == 0:
                    shape = Circle(cx, cy, r)
                elif kind == 1:
                    shape = Box(cx - r, cy - r, cx + r, cy + r, r * 0.35)
                elif kind == 2:
                    shape = Polygon([(cx, cy - r * 1.1), (cx + r, cy + r * 0.7), (cx - r, cy + r * 0.7)], round=r * 0.2)
                elif kind == 3:
                    shape = Polygon(star(cx, cy, r * 1.2, r * 0.55), round=r * 0.1)
                else:
                    shape = heart(cx, cy, r * 2)
                canvas.fill(shape.rotated(angle, cx, cy), colour)
    return canvas


def seam_error(canvas):
    """How much the wrap from the right edge to the left edge jumps, against a step inside the
    tile: close to 1 means the seam cannot be seen."""
    R, G, B, _ = canvas.px
    w, h = canvas.w, canvas.h

    def step(a, b):
        return sum(abs(R[y * w + a] - R[y * w + b]) + abs(G[y * w + a] - G[y * w + b]) + abs(B[y * w + a] - B[y * w + b])
                   for y in range(h))
    inside = sum(step(x, x + 1) for x in range(0, w - 1, max(1, w // 16))) / len(range(0, w - 1, max(1, w // 16)))
    return step(w - 1, 0) / max(1e-9, inside)


# name: (drawing, pixels per unit); pixels per unit matter only when drawn as a world sprite.
CATALOGUE = [
    ("Panel", panel, 100),
    ("Button", lambda: button(), 100),
    ("Button Pressed", lambda: button(pressed=True), 100),
    ("Button Secondary", lambda: secondary_button(), 100),
    ("Button Secondary Pressed", lambda: secondary_button(pressed=True), 100),
    ("Star Filled", lambda: rate_star(True), 100),
    ("Star Empty", lambda: rate_star(False), 100),
    ("Gear", gear, 100),
    ("Dim", dim, 8),
    ("Cell", cell, 128),
    ("Board", board, 128),
    ("Background", background, 128),
]


def count():
    return len(CATALOGUE)


def write(args):
    root, index = args
    name, draw, pixels_per_unit = CATALOGUE[index]
    canvas = draw()
    if name == "Background":
        error = seam_error(canvas)
        if error > 1.5:
            raise ValueError(f"the background tile shows a seam (jump {error:.2f} x a normal step)")
    folder = os.path.join(root, "Sprites", "UI")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".png")
    write_png(path, canvas)
    with open(path + ".meta", "w") as f:
        json.dump({"pixelsPerUnit": pixels_per_unit}, f)
        f.write("\n")
    return name
