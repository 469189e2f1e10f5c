"""Level pictures: each a small scene of 3 to 6 elements, drawn in full colour on a shared canvas.

Every element is drawn in the picture's canvas coordinates (CANVAS_W x CANVAS_H, y down), then
trimmed to the box of its visible pixels. Its PNG's metadata sets a pivot at the canvas centre, so
all elements of a picture line up when each is placed at the picture's origin; the manifest also
records each element's offset (the top-left of its box on the canvas).

Elements are listed in fill order, which is also their draw order: background pieces first,
details last. The renderer makes the untouched look (a pale silhouette) from the full-colour art,
so every element is a clear, solid shape with a dark outline.
"""
import json
import os

from .raster import (Box, Canvas, Intersect, Offset, darken, lighten, vertical, write_png)

CANVAS_W, CANVAS_H = 1024, 768
PIXELS_PER_UNIT = 128  # a picture is 8 x 6 world units
INK = (64, 50, 80)
LINE = 6  # outline width of the main shapes, in canvas pixels

CARD = Box(14, 10, 1010, 746, 52)  # the soft card the picture sits on
CLIP = Box(34, 30, 990, 726, 36)  # art never leaves the card's inner area


class Element:
    def __init__(self, name, order):
        self.name, self.order = name, order
        self.ops = []

    def add(self, shape, colour, outline=LINE, shade=0.12, opacity=1.0):
        """A main shape: dark outline, then its colour lit softly from above."""
        if outline:
            self.ops.append((Intersect(Offset(shape, outline), CLIP), INK, opacity, 0.0))
        paint = vertical(shape, lighten(colour, shade), darken(colour, shade * 0.5)) if shade else colour
        self.ops.append((Intersect(shape, CLIP), paint, opacity, 0.0))

    def detail(self, shape, colour, opacity=1.0, soft=0.0):
        """A flat mark inside a shape: no outline."""
        self.ops.append((Intersect(shape, CLIP), colour, opacity, soft))

    def shadow(self, shape, opacity=0.18, soft=10.0, colour=(40, 30, 60)):
        self.ops.append((Intersect(shape, CLIP), colour, opacity, soft))

    def bounds(self):
        x0, y0, x1, y1 = 1e9, 1e9, -1e9, -1e9
        for shape, _, _, soft in self.ops:
            b = shape.bounds()
            x0, y0 = min(x0, b[0] - soft * 2 - 2), min(y0, b[1] - soft * 2 - 2)
            x1, y1 = max(x1, b[2] + soft * 2 + 2), max(y1, b[3] + soft * 2 + 2)
        return (max(0, int(x0)), max(0, int(y0)), min(CANVAS_W, int(x1) + 1), min(CANVAS_H, int(y1) + 1))

    def render(self):
        """The element trimmed to its visible pixels, positioned in canvas coordinates."""
        x0, y0, x1, y1 = self.bounds()
        canvas = Canvas(x1 - x0, y1 - y0, x0, y0)
        for shape, paint, opacity, soft in self.ops:
            canvas.fill(shape, paint, opacity, soft)
        box = canvas.opaque_bounds()
        if box is None:
            raise ValueError(f"element {self.name} draws nothing")
        return canvas.crop(*box)


class Picture:
    def __init__(self, name):
        self.name = name
        self.elements = []

    def element(self, name):
        e = Element(name, len(self.elements) + 1)
        self.elements.append(e)
        return e


def card():
    """The soft card behind every picture: warm paper with a gentle shadow, canvas-sized."""
    canvas = Canvas(CANVAS_W, CANVAS_H)
    canvas.shadow(CARD, dy=8, soft=7, opacity=0.22)
    canvas.fill(CARD.grow(3), (226, 214, 200))
    canvas.fill(CARD, vertical(CARD, (255, 252, 244), (251, 244, 230)))
    return canvas


def centre_of(canvas, margin=12):
    """The alpha-weighted centre in canvas pixels; if that is not well inside the element (a ring,
    a rainbow, two clouds), the nearest point that is, so tokens aim at the element itself."""
    A, w, h = canvas.px[3], canvas.w, canvas.h
    sx = sy = total = 0.0
    for y in range(h):
        row = A[y * w:(y + 1) * w]
        s = sum(row)
        if s:
            total += s
            sy += s * y
            sx += sum(a * x for x, a in enumerate(row) if a)
    cx, cy = int(sx / total), int(sy / total)

    def solid(x, y):
        return all(0 <= px < w and 0 <= py < h and A[py * w + px] >= 0.9
                   for px, py in ((x, y), (x - margin, y), (x + margin, y), (x, y - margin), (x, y + margin)))

    if not solid(cx, cy):
        best = None
        for y in range(0, h, 2):
            for x in range(0, w, 2):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if (best is None or d < best[0]) and solid(x, y):
                    best = (d, x, y)
        if best:
            cx, cy = best[1], best[2]
    return (cx + canvas.ox + 0.5, cy + canvas.oy + 0.5)


def pivot_for(canvas):
    """The pivot (fraction of the sprite from its bottom left) that puts the canvas centre at the
    object's position, so trimmed elements line up when placed at the picture's origin."""
    return {"x": round((CANVAS_W / 2 - canvas.ox) / canvas.w, 6),
            "y": round((canvas.oy + canvas.h - CANVAS_H / 2) / canvas.h, 6)}


def write_meta(path, meta):
    with open(path + ".meta", "w") as f:
        json.dump(meta, f)
        f.write("\n")


def build(root, index, name, draw):
    """Draws one picture, writes its element PNGs and returns its manifest entry."""
    picture = Picture(name)
    draw(picture)
    folder = os.path.join(root, "Sprites", "Pictures", picture.name)
    os.makedirs(folder, exist_ok=True)
    elements = []
    for e in picture.elements:
        canvas = e.render()
        path = os.path.join(folder, e.name + ".png")
        write_png(path, canvas)
        write_meta(path, {"pixelsPerUnit": PIXELS_PER_UNIT, "pivot": pivot_for(canvas)})
        cx, cy = centre_of(canvas)
        elements.append({
            "name": e.name,
            "sprite": f"Sprites/Pictures/{picture.name}/{e.name}",
            "order": e.order,
            "centre": {"x": cx, "y": cy},
            "hitPoint": {"x": round((cx - CANVAS_W / 2) / PIXELS_PER_UNIT, 4),
                         "y": round((CANVAS_H / 2 - cy) / PIXELS_PER_UNIT, 4)},
            "bounds": {"x": canvas.ox, "y": canvas.oy, "width": canvas.w, "height": canvas.h},
            "offset": {"x": canvas.ox, "y": canvas.oy},
        })
    if not 3 <= len(elements) <= 6:
        raise ValueError(f"{picture.name} has {len(elements)} elements; a picture has 3 to 6")
    return {"level": index, "name": picture.name, "elements": elements}


def write_card(root):
    folder = os.path.join(root, "Sprites", "Pictures")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "Card.png")
    write_png(path, card())
    write_meta(path, {"pixelsPerUnit": PIXELS_PER_UNIT})


def write_manifest(root, entries):
    manifest = {
        "canvas": {"width": CANVAS_W, "height": CANVAS_H},
        "pixelsPerUnit": PIXELS_PER_UNIT,
        "card": "Sprites/Pictures/Card",
        "coordinates": "centre, bounds and offset in canvas pixels (origin at the top left, y down); "
                       "hitPoint in world units from the picture's origin (the canvas centre, y up); "
                       "each element sprite is trimmed to its bounds and its pivot puts the canvas "
                       "centre at the object's position; order 1 is filled and drawn first",
        "pictures": [dict(e, canvas={"width": CANVAS_W, "height": CANVAS_H}) for e in entries],
    }
    path = os.path.join(root, "Sprites", "Pictures", "pictures.json")
    with open(path, "w") as f:
        json.dump(manifest, f, indent=1)
        f.write("\n")
