"""Token kinds, the stone, the selection highlight, the arrival puff and the chain line.

Each kind has its own colour and its own silhouette, and their brightness is spread out too
(purple darkest, yellow lightest), so the board reads without telling colours apart.
"""
import json
import os

from .raster import (Box, Canvas, Circle, Ellipse, Arc, Path, Polygon, Capsule, Linear, darken,
                     lighten, star, write_png, luminance)

SIZE = 256
PIXELS_PER_UNIT = 256  # a token is one world unit across; the board's cells set the gap
SHADOW = (40, 30, 60)
FACE = (52, 36, 58)

# name: (body colour, silhouette)
KINDS = {
    "Red": (232, 62, 66),
    "Blue": (40, 166, 246),
    "Green": (108, 212, 70),
    "Yellow": (255, 206, 42),
    "Purple": (112, 54, 186),
}


def silhouette(name):
    """The kind's outer shape on the 256 px tile, leaving room for the shadow below."""
    c = SIZE / 2
    if name == "Red":
        return Circle(c, c - 4, 100)
    if name == "Blue":
        return Box(32, 28, 224, 220, 44)
    if name == "Green":
        return Polygon([(c, 44), (214, 198), (42, 198)], round=20)
    if name == "Yellow":
        return Polygon(star(c, c + 6, 114, 54), round=8)
    if name == "Purple":
        return Polygon([(c, 24), (226, c - 4), (c, 236 - 8), (30, c - 4)], round=12)
    raise KeyError(name)


# Where the face sits on each kind: centre of the eyes' line and a scale.
FACE_AT = {"Red": (128, 122, 1.0), "Blue": (128, 122, 1.0), "Green": (128, 150, 0.8),
           "Yellow": (128, 140, 0.78), "Purple": (128, 124, 0.9)}


# The gloss spot per kind: centre and half width, kept well inside the silhouette.
GLOSS_AT = {"Red": (86, 72, 30), "Blue": (84, 72, 30), "Green": (110, 104, 18), "Yellow": (110, 92, 14),
            "Purple": (98, 80, 22)}


def face(canvas, cx, cy, s, mood="smile"):
    """A small friendly face; the moods give the random variants of one kind."""
    ex = 30 * s
    eye_w, eye_h = 9 * s, 13 * s
    if mood == "wink":
        canvas.fill(Ellipse(cx - ex, cy, eye_w, eye_h), FACE)
        canvas.fill(Arc(cx + ex, cy + 4 * s, 10 * s, 200, 340, 6 * s), FACE)
    elif mood == "happy":
        for side in (-1, 1):
            canvas.fill(Arc(cx + side * ex, cy + 6 * s, 11 * s, 200, 340, 6.5 * s), FACE)
    else:
        for side in (-1, 1):
            canvas.fill(Ellipse(cx + side * ex, cy, eye_w, eye_h), FACE)
            canvas.fill(Circle(cx + side * ex + 3 * s, cy - 5 * s, 3.5 * s), (255, 255, 255))
    if mood == "happy":
        mouth = Circle(cx, cy + 18 * s, 21 * s) & Box(cx - 30 * s, cy + 18 * s, cx + 30 * s, cy + 50 * s)
        canvas.fill(mouth.grow(1.5 * s), FACE)
        canvas.fill(Ellipse(cx, cy + 33 * s, 11 * s, 6 * s) & mouth, (240, 110, 120))
    else:
        canvas.fill(Arc(cx, cy + 8 * s, 24 * s, 30, 150, 6.5 * s), FACE)
    # Cheeks: a warm blush that keeps the face friendly on every colour.
    for side in (-1, 1):
        canvas.fill(Ellipse(cx + side * 52 * s, cy + 22 * s, 13 * s, 8 * s), (255, 150, 160), 0.45)


def token(name, mood="smile"):
    colour = KINDS[name]
    shape = silhouette(name)
    canvas = Canvas(SIZE, SIZE)
    canvas.shadow(shape, dy=10, soft=8, opacity=0.30, colour=SHADOW)
    canvas.fill(shape.grow(7), darken(colour, 0.45))
    x0, y0, x1, y1 = shape.bounds()
    canvas.fill(shape, Linear((0, y0), lighten(colour, 0.22), (0, y1), darken(colour, 0.10)))
    # A darker lower rim gives the flat shape a little body.
    canvas.fill(shape - shape.grow(-12).moved(0, -9), darken(colour, 0.16), 0.7)
    # Gloss: a soft white sheen at the top left.
    w, h = x1 - x0, y1 - y0
    gx, gy, gw = GLOSS_AT[name]
    gloss = Ellipse(gx, gy, gw, gw * 0.5).rotated(-35, gx, gy)
    canvas.fill(gloss & shape.grow(-12), (255, 255, 255), 0.55)
    cx, cy, s = FACE_AT[name]
    face(canvas, cx, cy, s, mood)
    return canvas


def stone():
    """Heavy, grey and rough: no face and no gloss, so it never looks like a token to pick."""
    outline = [(52, 92), (84, 48), (140, 36), (196, 56), (226, 104), (222, 170), (188, 214),
               (120, 226), (64, 206), (34, 152)]
    shape = Polygon(outline, round=6)
    canvas = Canvas(SIZE, SIZE)
    canvas.shadow(shape, dy=12, soft=9, opacity=0.42, colour=SHADOW)
    canvas.fill(shape.grow(7), (46, 46, 54))
    canvas.fill(shape, Linear((60, 40), (142, 142, 150), (200, 226), (90, 90, 100)))
    # Facets: a lit top and a shaded underside make it read as a lump of rock.
    top = Polygon([(58, 96), (88, 56), (140, 46), (190, 64), (168, 108), (104, 118)], round=3)
    canvas.fill(top & shape.grow(-4), (170, 170, 178), 0.9)
    low = Polygon([(222, 118), (216, 168), (184, 208), (120, 220), (132, 176), (186, 146)], round=3)
    canvas.fill(low & shape.grow(-4), (74, 74, 86), 0.85)
    cracks = Path([(104, 120), (118, 150), (108, 178)], 6) | Path([(170, 110), (186, 146)], 5)
    canvas.fill(cracks, (52, 52, 62), 0.9)
    for x, y, r in ((78, 150, 7), (150, 192, 6), (196, 96, 5), (132, 84, 4)):
        canvas.fill(Circle(x, y, r), (108, 108, 118), 0.8)
    return canvas


def highlight():
    """A soft white ring that glows around a chosen token; the game tints it with the kind."""
    c = SIZE / 2
    canvas = Canvas(SIZE, SIZE)
    ring = Circle(c, c, 112)
    canvas.fill(ring.outline(20), (255, 255, 255), 0.55, soft=6)
    canvas.fill(ring.outline(9), (255, 255, 255), 0.95)
    return canvas


def puff():
    """A soft round puff for the burst where a token arrives."""
    canvas = Canvas(128, 128)
    canvas.fill(Circle(64, 64, 40), (255, 255, 255), 0.9, soft=16)
    canvas.fill(Circle(58, 58, 16), (255, 255, 255), 0.6, soft=8)
    return canvas


def line():
    """A white band with soft edges, stretched between two chain tokens if the game draws lines
    with a texture."""
    canvas = Canvas(64, 32)
    canvas.fill(Box(-20, 8, 84, 24), (255, 255, 255))
    canvas.fill(Box(-20, 4, 84, 28), (255, 255, 255), 0.35, soft=2)
    return canvas


def line_gradient(colour):
    """The chain line's colours for a kind: light where it leaves a token, the body colour after."""
    return [lighten(colour, 0.35), colour]


def catalogue():
    """(name, drawing, pixels per unit) for every token sprite, in a fixed order."""
    out = [(name, lambda name=name: token(name), PIXELS_PER_UNIT) for name in KINDS]
    for i, mood in enumerate(("smile", "wink", "happy"), 1):
        out.append((f"Red {i}", lambda mood=mood: token("Red", mood), PIXELS_PER_UNIT))
    out += [("Stone", stone, PIXELS_PER_UNIT), ("Highlight", highlight, PIXELS_PER_UNIT),
            ("Puff", puff, 256), ("Line", line, 64)]
    return out


def count():
    return len(catalogue())


def sprite(index):
    name, draw, pixels_per_unit = catalogue()[index]
    return name, draw(), pixels_per_unit


def write(root, name, canvas, pixels_per_unit):
    folder = os.path.join(root, "Sprites", "Tokens")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".png")
    write_png(path, canvas)
    write_meta(path, {"pixelsPerUnit": pixels_per_unit})


def write_meta(png_path, meta):
    with open(png_path + ".meta", "w") as f:
        json.dump(meta, f)
        f.write("\n")


def check_greyscale(gap=0.05):
    """The kinds must differ in brightness too, not only in hue and shape."""
    levels = sorted((luminance(c), n) for n, c in KINDS.items())
    for (a, na), (b, nb) in zip(levels, levels[1:]):
        if b - a < gap:
            raise ValueError(f"{na} and {nb} are too close in greyscale ({a:.2f} and {b:.2f})")


def manifest():
    """What the token records need from the art: sprites, colours and sounds per kind."""
    check_greyscale()
    kinds = []
    for name, colour in KINDS.items():
        entry = {"name": name, "sprite": f"Sprites/Tokens/{name}",
                 "color": [hex_colour(c) for c in line_gradient(colour)],
                 "collectSound": f"Sounds/Collect {name}", "isStatic": False,
                 "luminance": round(luminance(colour), 3)}
        if name == "Red":
            entry["randomSprites"] = [f"Sprites/Tokens/Red {i}" for i in (1, 2, 3)]
        kinds.append(entry)
    kinds.append({"name": "Stone", "sprite": "Sprites/Tokens/Stone", "color": ["#9a9aa4", "#6e6e7a"],
                  "collectSound": None, "isStatic": True})
    return {"kinds": kinds, "highlight": "Sprites/Tokens/Highlight", "puff": "Sprites/Tokens/Puff",
            "line": "Sprites/Tokens/Line", "pixelsPerUnit": PIXELS_PER_UNIT}


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(c[:3])
