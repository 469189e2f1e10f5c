#!/usr/bin/env python3
"""Draws the demo scene's sprites as PNG files under Assets/Resources/Demo.

Flat, bright shapes with a dark outline, built from signed distance functions so edges are
antialiased analytically (one sample per pixel). Standard library only; the output is
deterministic, so running it again changes no committed file.

    python3 Tools/generate_demo_art.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Resources", "Demo")

OUTLINE = (52, 48, 72)


def write_png(path, width, height, pixels):
    """pixels: rows from the top, each a list of (r, g, b, a) bytes."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_meta(path, pixels_per_unit):
    with open(path + ".meta", "w") as f:
        json.dump({"pixelsPerUnit": pixels_per_unit}, f)
        f.write("\n")


# --- signed distances, in pixels; negative inside -------------------------------------------

def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_box(x, y, cx, cy, hw, hh, radius=0.0):
    qx = abs(x - cx) - hw + radius
    qy = abs(y - cy) - hh + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def sd_polygon(x, y, points):
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


def over(dst, colour, alpha):
    """Straight-alpha 'over' of one colour onto a float RGBA pixel."""
    r, g, b, a = dst
    out_a = alpha + a * (1 - alpha)
    if out_a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, t: (s * alpha + t * a * (1 - alpha)) / out_a
    return (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out_a)


def lighten(colour, amount):
    return tuple(c + (255 - c) * amount for c in colour)


def render(width, height, layers):
    """layers: (distance(x, y), colour(x, y) or colour, outline width) from back to front."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            pixel = (0.0, 0.0, 0.0, 0.0)
            for distance, fill, outline in layers:
                d = distance(x, y)
                if d > 1:
                    continue
                colour = fill(x, y) if callable(fill) else fill
                if outline > 0:
                    inner = coverage(d + outline)
                    colour = tuple(o + (c - o) * inner for o, c in zip(OUTLINE, colour))
                pixel = over(pixel, colour, coverage(d))
            row.append(tuple(int(round(max(0, min(255, c)))) for c in pixel[:3]) + (int(round(pixel[3] * 255)),))
        rows.append(row)
    return rows


def shaded(colour, top, bottom):
    """A soft top light: lighter at the top of the shape, the plain colour at its bottom."""
    def fill(x, y):
        t = max(0.0, min(1.0, (y - top) / max(1.0, bottom - top)))
        return lighten(colour, 0.35 * (1 - t))
    return fill


# --- the sprites ----------------------------------------------------------------------------

def star_points(cx, cy, outer, inner, count=5):
    points = []
    for i in range(count * 2):
        angle = -math.pi / 2 + i * math.pi / count
        r = outer if i % 2 == 0 else inner
        points.append((cx + r * math.cos(angle), cy + r * math.sin(angle)))
    return points


def tokens(size=128):
    c = size / 2
    outline = size * 0.06
    shapes = {
        "Circle": ((233, 72, 86), lambda x, y: sd_circle(x, y, c, c, size * 0.42)),
        "Square": ((64, 140, 230), lambda x, y: sd_box(x, y, c, c, size * 0.38, size * 0.38, size * 0.1)),
        "Triangle": ((80, 196, 112),
                     lambda x, y: sd_polygon(x, y, [(c, size * 0.1), (size * 0.92, size * 0.86),
                                                    (size * 0.08, size * 0.86)]) - size * 0.03),
        "Diamond": ((250, 196, 60),
                    lambda x, y: sd_polygon(x, y, [(c, size * 0.06), (size * 0.9, c), (c, size * 0.94),
                                                   (size * 0.1, c)]) - size * 0.02),
        "Star": ((160, 96, 220), lambda x, y: sd_polygon(x, y, star_points(c, c * 1.06, size * 0.47, size * 0.22))
                 - size * 0.02),
    }
    for name, (colour, distance) in shapes.items():
        yield name, size, size, [(distance, shaded(colour, size * 0.1, size * 0.9), outline)]


def house(size=256):
    s = size / 256
    walls = (247, 214, 140)
    layers = [
        (lambda x, y: sd_box(x, y, 178 * s, 78 * s, 14 * s, 34 * s, 3 * s), (190, 90, 70), 5 * s),  # chimney
        (lambda x, y: sd_box(x, y, 128 * s, 172 * s, 84 * s, 64 * s, 6 * s), shaded(walls, 108 * s, 236 * s),
         5 * s),  # walls
        (lambda x, y: sd_polygon(x, y, [(128 * s, 26 * s), (232 * s, 118 * s), (24 * s, 118 * s)]) - 4 * s,
         shaded((222, 76, 70), 26 * s, 118 * s), 5 * s),  # roof
        (lambda x, y: sd_box(x, y, 92 * s, 192 * s, 22 * s, 42 * s, 10 * s), (150, 92, 58), 5 * s),  # door
        (lambda x, y: sd_circle(x, y, 104 * s, 196 * s, 4 * s), (250, 220, 120), 0),  # door knob
        (lambda x, y: sd_box(x, y, 168 * s, 166 * s, 26 * s, 24 * s, 4 * s), (150, 210, 245), 5 * s),  # window
        (lambda x, y: min(sd_box(x, y, 168 * s, 166 * s, 2.5 * s, 24 * s), sd_box(x, y, 168 * s, 166 * s, 26 * s,
                                                                                   2.5 * s)), OUTLINE, 0),
        (lambda x, y: sd_box(x, y, 128 * s, 238 * s, 100 * s, 5 * s, 4 * s), (110, 180, 90), 0),  # grass
    ]
    return "House", size, size, layers


def pattern(size=128):
    """A low-contrast tile of soft dots that repeats seamlessly both ways."""
    base = (226, 232, 244)
    dot = (212, 220, 238)
    half = size / 2

    def distance(x, y):
        # Dots on a grid and on the grid's centres; periodic in the tile.
        d = float("inf")
        for cx, cy in ((0, 0), (size, 0), (0, size), (size, size), (half, half)):
            d = min(d, sd_circle(x, y, cx, cy, size * 0.13))
        return d

    return "Pattern", size, size, [(lambda x, y: -1e9, base, 0), (distance, dot, 0)]


def card(width=880, height=340):
    radius = 36
    return "Card", width, height, [
        (lambda x, y: sd_box(x, y, width / 2, height / 2 + 6, width / 2 - 14, height / 2 - 14, radius) - 4,
         (60, 60, 90), 0),
        (lambda x, y: sd_box(x, y, width / 2, height / 2, width / 2 - 14, height / 2 - 14, radius),
         (255, 251, 242), 0),
    ]


def board(width=300, height=300):
    return "Board", width, height, [
        (lambda x, y: sd_box(x, y, width / 2, height / 2, width / 2 - 4, height / 2 - 4, 28), (72, 84, 130), 0),
        (lambda x, y: sd_box(x, y, width / 2, height / 2, width / 2 - 14, height / 2 - 14, 20), (94, 108, 160), 0),
    ]


def dot(size=64):
    c = size / 2
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = math.hypot(px + 0.5 - c, py + 0.5 - c) / c
            a = max(0.0, min(1.0, (1 - r) * 1.6))
            row.append((255, 255, 255, int(round(a * a * (3 - 2 * a) * 255))))
        rows.append(row)
    return rows


def main():
    os.makedirs(ROOT, exist_ok=True)
    images = list(tokens()) + [house(), pattern(), card(), board()]
    pixels_per_unit = {"House": 100, "Pattern": 128, "Card": 100, "Board": 100}
    for name, width, height, layers in images:
        path = os.path.join(ROOT, name + ".png")
        write_png(path, width, height, render(width, height, layers))
        write_meta(path, pixels_per_unit.get(name, 128))
    path = os.path.join(ROOT, "Dot.png")
    write_png(path, 64, 64, dot())
    write_meta(path, 64)
    # The mask's shape is its rectangle; an opaque white square shows it plainly if ever drawn.
    path = os.path.join(ROOT, "Mask.png")
    write_png(path, 64, 64, [[(255, 255, 255, 255)] * 64 for _ in range(64)])
    write_meta(path, 64)


if __name__ == "__main__":
    main()
