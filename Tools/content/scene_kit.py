"""What the level pictures share: the registry they enter themselves in, the palette and the
pieces that several pictures draw (clouds, hills, faces, wheels, the sea)."""
import math

from .pictures import INK
from .raster import Arc, Blend, Box, Capsule, Circle, Ellipse, Linear, Polygon, Union, darken, lighten

drawings = {}  # picture name -> draw, filled in as the picture modules load


def scene(name):
    """Registers the function below as the drawing of the picture of that name."""
    def register(draw):
        drawings[name] = draw
        return draw
    return register


# --- palette ----------------------------------------------------------------------------------------

WHITE = (255, 255, 255)
CREAM = (252, 240, 214)
SKY = (150, 212, 250)
SEA = (70, 160, 230)
GRASS = (116, 204, 92)
LEAF = (72, 176, 84)
TRUNK = (150, 100, 64)
WOOD = (196, 134, 80)
RED = (236, 78, 74)
ORANGE = (255, 150, 52)
YELLOW = (255, 214, 64)
PINK = (250, 150, 186)
BLUE = (70, 140, 230)
PURPLE = (150, 96, 214)
GREY = (170, 170, 186)
DARK = (80, 70, 96)
BLUSH = (255, 140, 150)


# --- shared pieces ---------------------------------------------------------------------------------

def cloud(cx, cy, s=1.0):
    """A fluffy cloud about 300 x 130 pixels at s = 1."""
    return Blend(24 * s, Ellipse(cx, cy + 20 * s, 150 * s, 45 * s), Circle(cx - 70 * s, cy + 5 * s, 52 * s),
                 Circle(cx + 10 * s, cy - 25 * s, 72 * s), Circle(cx + 85 * s, cy + 8 * s, 48 * s))


def drop(cx, cy, r):
    """A raindrop with its point up, centred on the round part."""
    return Blend(r * 0.3, Circle(cx, cy, r), Polygon([(cx - r * 0.62, cy - r * 0.6), (cx, cy - r * 2.3),
                                                     (cx + r * 0.62, cy - r * 0.6)]))


def flame(cx, cy, w, h):
    """A candle flame: round at the bottom (cx, cy), pointed at the top."""
    return Blend(w * 0.5, Ellipse(cx, cy, w, w * 1.1), Polygon([(cx - w * 0.7, cy - w * 0.2), (cx, cy - h),
                                                                (cx + w * 0.7, cy - w * 0.2)]))


def hill(cx, top, rx, ry=None):
    """Rolling ground: a wide ellipse whose top is at y = top."""
    ry = ry or rx * 0.3
    return Ellipse(cx, top + ry, rx, ry)


def ground_band(top):
    return Box(0, top, 1024, 800)


def cute_face(e, cx, cy, s=1.0, blush=True):
    """Two eyes with glints and a smile: the friendly face shared by several pictures."""
    for side in (-1, 1):
        e.detail(Ellipse(cx + side * 34 * s, cy, 11 * s, 15 * s), INK)
        e.detail(Circle(cx + side * 34 * s + 4 * s, cy - 6 * s, 4 * s), WHITE)
        if blush:
            e.detail(Ellipse(cx + side * 60 * s, cy + 26 * s, 15 * s, 9 * s), BLUSH, 0.6)
    e.detail(Arc(cx, cy + 12 * s, 24 * s, 30, 150, 7 * s), INK)


def tufts(e, points, colour=LEAF, size=18):
    """Little grass tufts standing on the ground."""
    for x, y in points:
        e.detail(Polygon([(x - size, y), (x - size * 0.5, y - size * 1.6), (x, y), (x + size * 0.4, y - size * 2),
                          (x + size * 0.8, y), (x + size * 1.3, y - size * 1.3), (x + size * 1.5, y)], round=2), colour)


def little_flower(e, x, y, colour, r=14):
    for i in range(5):
        a = math.radians(-90 + i * 72)
        e.detail(Circle(x + math.cos(a) * r, y + math.sin(a) * r, r * 0.75), colour)
    e.detail(Circle(x, y, r * 0.6), YELLOW)


def gloss(e, shape, opacity=0.35):
    """A soft white sheen over the upper part of a shape."""
    e.detail(shape, WHITE, opacity)


def wheel(e, cx, cy, r, tyre=(70, 66, 84), hub=(200, 200, 214), spokes=0):
    e.add(Circle(cx, cy, r), tyre, shade=0.2)
    e.detail(Circle(cx, cy, r * 0.62), hub)
    for i in range(spokes):
        a = math.radians(i * 360 / spokes)
        e.detail(Capsule((cx, cy), (cx + math.cos(a) * r * 0.6, cy + math.sin(a) * r * 0.6), max(4, r * 0.07)),
                 darken(hub, 0.3))
    e.detail(Circle(cx, cy, r * 0.2), darken(hub, 0.35))


def sea(e, top, colour=SEA, waves=True):
    """Water from y = top down to the card's edge, with a wavy surface."""
    body = Box(0, top, 1024, 800)
    if waves:
        bumps = [Circle(x, top + 4, 34) for x in range(20, 1040, 84)]
        body = Union(body, *bumps)
    e.add(body, colour, shade=0.0)
    e.detail(body, Linear((0, top - 30), lighten(colour, 0.25), (0, 740), darken(colour, 0.2)))
    for x, y, w in ((200, top + 70, 70), (620, top + 110, 90), (420, top + 160, 60), (820, top + 60, 50)):
        e.detail(Capsule((x - w, y), (x + w, y), 10), lighten(colour, 0.35), 0.8)
