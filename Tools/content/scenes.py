"""The thirty level pictures, in level order. Each draws its elements in fill order on the
1024 x 768 canvas (y down); early levels have fewer elements than later ones."""
import math

from .pictures import CLIP, INK
from .raster import (Arc, Blend, Box, Capsule, Circle, Ellipse, Linear, Path, Polygon, Radial, Union,
                     bezier, darken, heart, leaf, lighten, regular, star)

SCENES = []  # (name, draw) in level order, filled in at the end of this module

# Level order: fewer elements first; every level from 10 on may come back in the shuffle.
LEVELS = ["Sunny Day", "Mushroom", "Ice Cream", "Flower Pot", "Kite", "Hot-Air Balloon", "Butterfly", "Whale",
          "Windmill", "Pumpkins", "Fish", "Car", "Boat", "Umbrella", "Cat", "Lighthouse", "Sailboat", "Cake",
          "Rocket", "Palm Island", "Train", "Cactus", "Bird House", "Apple Tree", "Lantern", "Bicycle", "Castle",
          "House", "Snowman", "Teapot"]
_drawings = {}


def scene(name):
    def register(draw):
        _drawings[name] = draw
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


# --- the pictures ----------------------------------------------------------------------------------

@scene("Sunny Day")
def sunny_day(p):
    rainbow = p.element("Rainbow")
    cx, cy = 512, 640
    bands = [RED, ORANGE, YELLOW, GRASS, BLUE, PURPLE]
    foot = Box(0, 0, 1024, 600)
    outer, width = 390, 22
    whole = Arc(cx, cy, outer - width * 3, 150, 390, width * 6) & foot
    rainbow.add(whole, WHITE, shade=0)
    for i, colour in enumerate(bands):
        r = outer - width * (i + 0.5)
        rainbow.detail(Arc(cx, cy, r, 150, 390, width + 1) & foot, colour)
    rainbow.detail(Arc(cx, cy, outer - 9, 190, 350, 6), WHITE, 0.45)

    sun = p.element("Sun")
    sx, sy = 790, 190
    for i in range(12):
        a = i * 30
        ray = Polygon([(sx + 112, sy - 16), (sx + 158, sy), (sx + 112, sy + 16)], round=8).rotated(a, sx, sy)
        sun.add(ray, ORANGE, outline=5)
    sun.add(Circle(sx, sy, 98), YELLOW, shade=0.18)
    gloss(sun, Ellipse(sx - 36, sy - 46, 30, 16).rotated(-30, sx - 36, sy - 46))
    cute_face(sun, sx, sy + 4, 0.9)

    clouds = p.element("Clouds")
    for x, y, s in ((210, 560, 1.05), (830, 580, 0.95), (420, 170, 0.7)):
        shape = cloud(x, y, s)
        clouds.add(shape, WHITE, shade=0)
        clouds.detail(shape & Box(0, y + 30 * s, 1024, 800), (220, 234, 250))


@scene("Mushroom")
def mushroom(p):
    grass = p.element("Grass")
    ground = hill(512, 600, 400, 90)
    grass.add(ground, GRASS)
    tufts(grass, [(200, 650), (330, 620), (700, 622), (820, 655)])
    little_flower(grass, 250, 640, PINK)
    little_flower(grass, 780, 630, (255, 255, 255))

    stem = p.element("Stem")
    body = Blend(40, Box(420, 400, 604, 620, 60), Ellipse(512, 610, 110, 40))
    stem.add(body, CREAM, shade=0.08)
    stem.detail(Ellipse(512, 450, 90, 22), darken(CREAM, 0.12), 0.7)
    cute_face(stem, 512, 530, 0.85)

    cap = p.element("Cap")
    dome = Union(Ellipse(512, 430, 290, 250) & Box(0, 0, 1024, 440), Ellipse(512, 432, 290, 30))
    cap.add(dome, RED, shade=0.16)
    gloss(cap, Ellipse(380, 280, 70, 32).rotated(-30, 380, 280), 0.3)

    spots = p.element("Spots")
    for x, y, r in ((400, 330, 44), (560, 250, 52), (680, 370, 40), (300, 410, 28), (512, 390, 30),
                    (760, 290, 26)):
        spots.add(Circle(x, y, r) & dome, (255, 250, 240), outline=4, shade=0.05)


@scene("Ice Cream")
def ice_cream(p):
    cone = p.element("Cone")
    body = Polygon([(370, 420), (654, 420), (522, 700), (502, 700)], round=14)
    cone.add(body, (232, 174, 96))
    for i in range(-6, 7):
        cone.detail(Capsule((512 + i * 46 - 200, 380), (512 + i * 46 + 200, 780), 6) & body, (196, 132, 66))
        cone.detail(Capsule((512 + i * 46 + 200, 380), (512 + i * 46 - 200, 780), 6) & body, (196, 132, 66))

    low = p.element("Strawberry Scoop")
    scoop = Blend(30, Circle(512, 360, 160), Circle(400, 440, 42), Circle(470, 452, 34), Circle(560, 456, 38),
                  Circle(634, 436, 40))
    low.add(scoop, PINK, shade=0.12)
    gloss(low, Ellipse(440, 290, 50, 24).rotated(-30, 440, 290), 0.35)

    high = p.element("Mint Scoop")
    top = Blend(26, Circle(512, 220, 124), Circle(420, 290, 36), Circle(500, 310, 30), Circle(590, 300, 34))
    high.add(top, (150, 226, 190), shade=0.12)
    for x, y, a, c in ((450, 180, 30, RED), (540, 150, -20, YELLOW), (580, 230, 60, BLUE), (470, 250, -50, PURPLE),
                       (520, 200, 80, WHITE), (610, 170, 10, ORANGE), (420, 230, 70, YELLOW)):
        high.detail(Capsule((x - 12, y), (x + 12, y), 9).rotated(a, x, y), c)

    cherry = p.element("Cherry")
    cherry.add(Path(bezier((530, 90), (560, 60), (600, 40)), 9), (110, 150, 60), outline=4, shade=0)
    cherry.add(Circle(520, 108, 44), (220, 40, 60), shade=0.2)
    gloss(cherry, Ellipse(504, 92, 14, 9).rotated(-30, 504, 92), 0.6)


@scene("Flower Pot")
def flower_pot(p):
    pot = p.element("Pot")
    pot.shadow(Ellipse(512, 712, 200, 16), 0.25, 8)
    body = Polygon([(392, 500), (632, 500), (602, 700), (422, 700)], round=10)
    pot.add(body, (226, 112, 72))
    pot.add(Box(366, 462, 658, 520, 16), (240, 130, 88))
    pot.detail(heart(512, 610, 70), (255, 200, 170), 0.9)

    stem = p.element("Stem")
    stem.add(Path(bezier((512, 470), (490, 360), (512, 250)), 22), LEAF, outline=5, shade=0)
    stem.add(leaf(505, 400, 380, 330, 70), GRASS, outline=5)
    stem.add(leaf(510, 360, 640, 300, 70), GRASS, outline=5)
    stem.detail(Capsule((490, 392), (400, 338), 5), LEAF)
    stem.detail(Capsule((530, 352), (620, 308), 5), LEAF)

    petals = p.element("Petals")
    cx, cy = 512, 210
    ring = [Ellipse(cx + 95, cy, 78, 50).rotated(i * 45, cx, cy) for i in range(8)]
    petals.add(Union(*ring), PINK, shade=0)
    for i, shape in enumerate(ring):
        petals.detail(shape.grow(-8), lighten(PINK, 0.2) if i % 2 else PINK)

    heart_ = p.element("Centre")
    heart_.add(Circle(cx, cy, 70), YELLOW, shade=0.15)
    cute_face(heart_, cx, cy - 4, 0.75)


@scene("House")
def house(p):
    ground = p.element("Ground")
    ground.add(hill(512, 610, 520, 120), GRASS)
    ground.detail(Polygon([(396, 630), (484, 630), (520, 726), (360, 726)]), (236, 214, 170))
    tufts(ground, [(120, 660), (250, 640), (720, 640), (850, 668)])
    ground.add(Blend(20, Circle(230, 600, 50), Circle(290, 590, 60), Circle(340, 610, 42)), LEAF, shade=0.1)
    ground.add(Blend(20, Circle(760, 606, 46), Circle(815, 596, 56)), LEAF, shade=0.1)

    walls = p.element("Walls")
    walls.add(Box(292, 372, 732, 640, 8), (250, 220, 150))
    for y in (430, 490, 550, 610):
        walls.detail(Capsule((306, y), (718, y), 3), (226, 192, 120), 0.6)

    roof = p.element("Roof")
    shape = Polygon([(240, 392), (512, 164), (784, 392)], round=14)
    roof.add(shape, RED)
    for y in (260, 320, 380):
        roof.detail(Capsule((200, y), (830, y), 5) & shape.grow(-6), darken(RED, 0.15))
    roof.add(Circle(512, 290, 34), (150, 210, 245), outline=5)
    roof.detail(Capsule((512, 258), (512, 322), 6) | Capsule((480, 290), (544, 290), 6), INK)

    door = p.element("Door")
    door.add(Box(362, 486, 462, 640, 50) & Box(362, 486, 462, 660, 8) | Box(362, 540, 462, 640), (164, 96, 60))
    door.detail(Circle(446, 570, 8), YELLOW)
    door.add(Box(344, 636, 480, 652, 4), (190, 180, 190), outline=4)

    window = p.element("Window")
    window.add(Box(540, 446, 680, 566, 10), (150, 210, 245))
    window.detail(Box(606, 446, 614, 566) | Box(540, 502, 680, 510), INK)
    window.detail(Polygon([(552, 460), (590, 460), (552, 494)]), WHITE, 0.6)
    window.add(Box(528, 562, 692, 584, 6), (255, 255, 255), outline=4)
    for x in (560, 610, 660):
        window.add(Circle(x, 556, 14), PINK, outline=3)

    chimney = p.element("Chimney")
    chimney.add(Polygon([(616, 196), (686, 196), (686, 324), (616, 268)]), (190, 96, 80))
    chimney.add(Box(606, 182, 696, 210, 6), (170, 84, 70))
    for x, y, r in ((664, 150, 24), (700, 110, 30), (752, 80, 36)):
        chimney.add(Circle(x, y, r), (236, 240, 248), outline=4, shade=0.05)


@scene("Fish")
def fish(p):
    water = p.element("Sea")
    water.add(CLIP, SEA, outline=0, shade=0)
    water.detail(CLIP, Linear((0, 30), (150, 214, 250), (0, 726), (60, 140, 220)))
    for x in (150, 420, 700, 900):
        water.detail(Polygon([(x - 40, 30), (x + 40, 30), (x + 160, 726), (x + 60, 726)]), WHITE, 0.1)
    water.detail(hill(512, 650, 560, 110), (246, 220, 160))
    for x, y, r in ((170, 200, 16), (200, 150, 10), (860, 260, 20), (820, 200, 12), (880, 150, 8)):
        water.detail(Circle(x, y, r).outline(5), WHITE, 0.8)

    weed = p.element("Seaweed")
    for x, h, lean in ((150, 330, 40), (230, 240, -30), (800, 300, -40), (880, 210, 30)):
        stalk = Path(bezier((x, 700), (x + lean * 2, 700 - h * 0.6), (x + lean * 0.5, 700 - h)), 34)
        weed.add(stalk, (80, 190, 120), outline=5, shade=0)
    weed.add(Blend(18, Circle(300, 690, 40), Circle(350, 680, 50), Circle(400, 696, 34)), (240, 120, 150),
             outline=5)

    tail = p.element("Tail")
    tail.add(Polygon([(340, 380), (190, 254), (262, 380), (190, 506)], round=16), (255, 120, 40))
    for a in (-20, 0, 20):
        tail.detail(Capsule((300, 380), (220, 380), 6).rotated(a, 300, 380), darken(ORANGE, 0.2), 0.7)

    body = p.element("Body")
    shape = Ellipse(530, 380, 240, 160)
    body.add(shape, ORANGE, shade=0.16)
    for x in (420, 560):
        body.detail(Ellipse(x, 380, 34, 170) & shape, WHITE)
        body.detail((Ellipse(x, 380, 34, 170).outline(8)) & shape, INK)
    body.detail(Ellipse(500, 320, 120, 40).rotated(-10, 500, 320) & shape, WHITE, 0.25)
    body.detail(Circle(670, 350, 36), WHITE)
    body.detail(Circle(670, 350, 36).outline(6), INK)
    body.detail(Circle(678, 352, 20), INK)
    body.detail(Circle(684, 344, 7), WHITE)
    body.detail(Arc(700, 420, 30, 40, 140, 7), INK)
    body.detail(Ellipse(630, 420, 16, 10), BLUSH, 0.7)

    fins = p.element("Fins")
    fins.add(Polygon([(430, 248), (520, 150), (640, 234)], round=16) - shape.grow(-4), (255, 120, 40))
    fins.add(Polygon([(470, 540), (540, 600), (580, 530)], round=12) - shape.grow(-4), (255, 120, 40))
    fins.add(leaf(540, 410, 470, 460, 44), (255, 190, 90), outline=5)


@scene("Kite")
def kite(p):
    ground = p.element("Hill")
    ground.add(hill(300, 600, 460, 130), GRASS)
    ground.add(hill(820, 640, 360, 110), darken(GRASS, 0.08))
    tufts(ground, [(140, 660), (420, 640), (760, 680)])
    little_flower(ground, 240, 650, YELLOW, 12)
    little_flower(ground, 560, 660, PINK, 12)

    sky = p.element("Clouds")
    for x, y, s in ((220, 170, 0.8), (820, 340, 0.65)):
        shape = cloud(x, y, s)
        sky.add(shape, WHITE, shade=0)
        sky.detail(shape & Box(0, y + 30 * s, 1024, 800), (220, 234, 250))

    kite_ = p.element("Kite")
    top, left, right, bottom = (600, 90), (470, 260), (760, 230), (650, 460)
    centre = (612, 240)
    shape = Polygon([top, right, bottom, left], round=8)
    kite_.add(shape, RED, shade=0)
    kite_.detail(Polygon([top, right, centre]), YELLOW)
    kite_.detail(Polygon([left, bottom, centre]), YELLOW)
    kite_.detail(Polygon([top, centre, left]), RED)
    kite_.detail(Polygon([right, bottom, centre]), darken(RED, 0.1))
    kite_.detail(Capsule(top, bottom, 8) | Capsule(left, right, 8), (150, 100, 64))
    gloss(kite_, Polygon([(594, 118), (520, 244), (590, 236)]), 0.25)

    tail = p.element("Tail")
    points = bezier((650, 460), (560, 560), (430, 560), 20)
    tail.add(Path(points, 8), INK, outline=0, shade=0)
    for i, c in zip((5, 10, 15, 20), (BLUE, YELLOW, PURPLE, GRASS)):
        x, y = points[i]
        bow = Union(Polygon([(x, y), (x - 30, y - 20), (x - 30, y + 20)], round=6),
                    Polygon([(x, y), (x + 30, y - 20), (x + 30, y + 20)], round=6))
        tail.add(bow, c, outline=4)
    tail.add(Path(bezier((430, 560), (340, 560), (300, 640), 12), 6), INK, outline=0, shade=0)


@scene("Car")
def car(p):
    road = p.element("Road")
    road.add(Box(0, 592, 1024, 800), (120, 124, 140), shade=0.05)
    road.detail(Box(0, 584, 1024, 602), (190, 196, 206))
    for x in range(60, 1000, 160):
        road.detail(Box(x, 662, x + 90, 676, 7), (255, 244, 200))

    body = p.element("Body")
    shape = Blend(30, Box(190, 420, 840, 580, 44), Polygon([(320, 430), (400, 292), (650, 292), (740, 430)],
                                                          round=26))
    body.add(shape, (40, 190, 196), shade=0.15)
    body.detail(Capsule((220, 500), (810, 500), 10), darken((40, 190, 196), 0.2), 0.6)
    body.detail(Box(504, 440, 530, 452, 6), INK)
    gloss(body, Capsule((330, 450), (480, 450), 16), 0.3)

    windows = p.element("Windows")
    windows.add(Polygon([(356, 420), (418, 318), (510, 318), (510, 420)], round=8), (170, 224, 250), outline=5)
    windows.add(Polygon([(540, 420), (540, 318), (632, 318), (694, 420)], round=8), (170, 224, 250), outline=5)
    windows.detail(Polygon([(420, 334), (460, 334), (400, 400), (380, 400)]), WHITE, 0.6)
    windows.detail(Polygon([(560, 334), (590, 334), (560, 380)]), WHITE, 0.6)

    wheels = p.element("Wheels")
    for x in (340, 690):
        wheel(wheels, x, 580, 72, spokes=5)

    lights = p.element("Lights")
    lights.add(Ellipse(822, 470, 22, 30), YELLOW, outline=5)
    lights.detail(Polygon([(850, 450), (990, 400), (990, 540), (850, 490)]), (255, 240, 160), 0.45)
    lights.add(Box(184, 446, 214, 490, 10), RED, outline=5)
    lights.add(Box(800, 556, 860, 580, 10), (200, 204, 214), outline=5)
    lights.add(Box(172, 556, 230, 580, 10), (200, 204, 214), outline=5)


@scene("Umbrella")
def umbrella(p):
    sky = p.element("Cloud")
    shape = cloud(512, 128, 1.0)
    sky.add(shape, (206, 214, 232), shade=0.1)
    cute_face(sky, 512, 130, 0.6)

    puddle = p.element("Puddle")
    puddle.add(Ellipse(512, 680, 300, 40), (150, 200, 245), shade=0)
    puddle.detail(Ellipse(512, 680, 180, 20).outline(6), WHITE, 0.6)
    duck_body = Blend(20, Ellipse(660, 660, 62, 30), Circle(690, 612, 30))
    puddle.add(duck_body, (252, 210, 64), outline=5)
    puddle.add(Polygon([(712, 606), (748, 616), (714, 626)], round=4), ORANGE, outline=4)
    puddle.detail(Circle(696, 604, 6), INK)
    puddle.detail(leaf(612, 650, 664, 640, 24), darken((252, 210, 64), 0.12))

    handle = p.element("Handle")
    handle.add(Capsule((512, 350), (512, 636), 18) | Arc(480, 636, 32, 0, 180, 18), (120, 84, 70), shade=0)

    canopy = p.element("Canopy")
    cx, base, r = 512, 500, 262
    scallops = [Circle(cx - r + 30 + i * 67.5, base + 8, 36) for i in range(9)]
    shape = (Circle(cx, base, r) & Box(0, 0, 1024, base)) - Union(*scallops)
    canopy.add(shape, RED, shade=0)
    for i in range(4):
        x0 = cx - r + 67.5 * (2 * i + 1) - 10
        canopy.detail(Polygon([(cx, base - r), (x0 - 33, base + 20), (x0 + 35, base + 20)]) & shape, YELLOW)
    canopy.detail(Circle(cx, base, r - 36).outline(12) & shape & Box(0, 0, 1024, base - 110), WHITE, 0.3)
    canopy.add(Capsule((cx, base - r - 26), (cx, base - r + 4), 14), (120, 84, 70), outline=4, shade=0)

    rain = p.element("Raindrops")
    for x, y in ((150, 280), (240, 410), (130, 540), (230, 650), (880, 270), (790, 410), (900, 540),
                 (800, 650), (350, 250), (670, 250)):
        rain.add(drop(x, y, 20), (110, 180, 245), outline=5)
        rain.detail(Ellipse(x - 6, y - 4, 5, 8), WHITE, 0.7)


@scene("Snowman")
def snowman(p):
    snow = p.element("Snow")
    snow.add(hill(512, 590, 520, 140), (236, 244, 255), shade=0.05)
    for x, y in ((120, 120), (250, 250), (880, 140), (780, 300), (920, 420), (100, 400), (370, 90), (660, 90)):
        snow.add(Circle(x, y, 14), WHITE, outline=4, shade=0)

    body = p.element("Body")
    bottom = Circle(512, 520, 170)
    body.add(bottom, (250, 252, 255), shade=0)
    body.detail(bottom, Linear((0, 350), WHITE, (0, 690), (210, 226, 246)))
    for y in (450, 520, 590):
        body.detail(Circle(512, y, 15), DARK)

    head = p.element("Head")
    face = Circle(512, 290, 116)
    head.add(face, WHITE, shade=0)
    head.detail(face, Linear((0, 174), WHITE, (0, 406), (214, 228, 246)))
    for side in (-1, 1):
        head.detail(Circle(512 + side * 40, 262, 14), DARK)
        head.detail(Ellipse(512 + side * 70, 316, 18, 10), BLUSH, 0.6)
    head.add(Polygon([(512, 286), (610, 306), (512, 316)], round=6), ORANGE, outline=4)
    for i in range(5):
        a = math.radians(30 + i * 30)
        head.detail(Circle(512 + math.cos(a) * 52, 300 + math.sin(a) * 42, 6), DARK)

    hat = p.element("Hat")
    hat.add(Box(420, 100, 604, 196, 10), (70, 64, 86), shade=0.2)
    hat.detail(Box(420, 160, 604, 184), RED)
    hat.add(Box(380, 186, 644, 212, 12), (70, 64, 86), shade=0.2)

    scarf = p.element("Scarf")
    scarf.add(Box(404, 380, 620, 424, 22), RED)
    scarf.add(Box(560, 400, 604, 520, 16).rotated(-12, 580, 400), RED)
    for x in (440, 490, 540, 590):
        scarf.detail(Box(x, 384, x + 16, 420), WHITE, 0.7)

    arms = p.element("Arms")
    brown = (130, 90, 64)
    arms.add(Path([(360, 480), (240, 410), (190, 340)], 16) | Capsule((240, 410), (180, 420), 12), brown,
             outline=4, shade=0)
    arms.add(Path([(664, 480), (790, 420), (840, 350)], 16) | Capsule((790, 420), (850, 430), 12), brown,
             outline=4, shade=0)
    arms.add(Capsule((190, 340), (160, 300), 11) | Capsule((190, 340), (214, 296), 11), brown, outline=4, shade=0)
    arms.add(Capsule((840, 350), (870, 310), 11) | Capsule((840, 350), (812, 306), 11), brown, outline=4, shade=0)


@scene("Boat")
def boat(p):
    water = p.element("Sea")
    sea(water, 520)

    hull = p.element("Hull")
    shape = Polygon([(200, 440), (840, 440), (760, 590), (280, 590)], round=16)
    hull.add(shape, RED)
    hull.detail(Box(150, 440, 900, 480) & shape, WHITE)
    for x in (360, 460, 560, 660):
        hull.add(Circle(x, 520, 18), (150, 210, 245), outline=5)

    cabin = p.element("Cabin")
    cabin.add(Box(330, 300, 640, 440, 14), (255, 248, 236))
    for x in (370, 460, 550):
        cabin.add(Box(x, 330, x + 60, 390, 8), (150, 210, 245), outline=5)
    cabin.add(Box(310, 282, 660, 308, 8), (70, 140, 230), outline=5)

    funnel = p.element("Funnel")
    funnel.add(Polygon([(690, 440), (700, 250), (780, 250), (770, 440)], round=6), (252, 204, 64))
    funnel.detail(Box(690, 260, 790, 300), DARK)
    for x, y, r in ((740, 200, 30), (690, 140, 40), (610, 90, 46)):
        funnel.add(Circle(x, y, r), (236, 240, 248), outline=4, shade=0.05)

    buoy = p.element("Lifebuoy")
    ring = Circle(245, 370, 60).outline(34)
    buoy.add(ring, WHITE, shade=0)
    for a in (45, 135, 225, 315):
        buoy.detail(Polygon([(245, 370), (245 + 90 * math.cos(math.radians(a - 20)), 370 + 90 * math.sin(math.radians(a - 20))),
                             (245 + 90 * math.cos(math.radians(a + 20)), 370 + 90 * math.sin(math.radians(a + 20)))]) & ring, RED)
    buoy.add(Capsule((245, 300), (245, 250), 10) | Capsule((200, 250), (290, 250), 10), DARK, outline=0, shade=0)


@scene("Hot-Air Balloon")
def balloon(p):
    sky = p.element("Clouds")
    for x, y, s in ((200, 520, 0.9), (830, 200, 0.75), (850, 560, 0.6)):
        shape = cloud(x, y, s)
        sky.add(shape, WHITE, shade=0)
        sky.detail(shape & Box(0, y + 30 * s, 1024, 800), (220, 234, 250))

    envelope = p.element("Balloon")
    shape = Blend(60, Circle(512, 270, 210), Polygon([(380, 400), (644, 400), (560, 540), (464, 540)], round=10))
    envelope.add(shape, RED, shade=0.15)
    gloss(envelope, Ellipse(420, 170, 50, 30).rotated(-35, 420, 170), 0.35)

    stripes = p.element("Stripes")
    centre = Ellipse(512, 300, 74, 300) & shape
    stripes.add(centre, YELLOW, outline=4, shade=0.1)
    for x in (330, 694):
        band = Ellipse(512, 300, abs(x - 512) + 40, 300) - Ellipse(512, 300, abs(x - 512) - 10, 320)
        stripes.add(band & shape, (255, 250, 240), outline=4, shade=0.05)
    stripes.add(Box(470, 530, 554, 556, 8), (236, 118, 70), outline=4)

    basket = p.element("Basket")
    for a, b in (((474, 550), (466, 620)), ((550, 550), (558, 620))):
        basket.add(Capsule(a, b, 9), (120, 90, 70), outline=3, shade=0)
    body = Polygon([(450, 616), (574, 616), (562, 700), (462, 700)], round=8)
    basket.add(body, WOOD)
    for y in (640, 664, 688):
        basket.detail(Capsule((440, y), (584, y), 4) & body, darken(WOOD, 0.2))
    basket.add(Box(440, 606, 584, 626, 6), darken(WOOD, 0.1), outline=4)


@scene("Lighthouse")
def lighthouse(p):
    water = p.element("Sea")
    sea(water, 560)

    rocks = p.element("Rocks")
    stones = Blend(20, Ellipse(400, 610, 110, 60), Ellipse(520, 590, 150, 70), Ellipse(650, 615, 100, 55),
                   Ellipse(300, 640, 70, 40))
    rocks.add(stones, (150, 140, 150), shade=0.15)
    rocks.detail(Ellipse(470, 570, 60, 18), (190, 182, 190), 0.8)
    rocks.detail(Ellipse(640, 600, 40, 12), (190, 182, 190), 0.8)

    tower = p.element("Tower")
    body = Polygon([(446, 236), (578, 236), (624, 580), (400, 580)], round=6)
    tower.add(body, (252, 250, 244), shade=0.06)
    tower.add(Box(480, 490, 544, 580, 30) | Box(480, 530, 544, 580), (120, 90, 80), outline=5)
    tower.add(Circle(512, 300, 20), (150, 210, 245), outline=5)

    stripes = p.element("Stripes")
    for y in (330, 430):
        stripes.add(Box(300, y, 724, y + 56) & body, RED, outline=0, shade=0.06)
        stripes.detail((Box(300, y - 3, 724, y + 3) | Box(300, y + 53, 724, y + 59)) & body, INK)

    lamp = p.element("Lamp")
    for side in (-1, 1):
        lamp.detail(Polygon([(512, 170), (512 + side * 470, 80), (512 + side * 470, 270)]), (255, 236, 130), 0.45)
    lamp.add(Box(456, 140, 568, 210, 8), (255, 226, 110), shade=0.05)
    lamp.detail(Circle(512, 175, 22), WHITE, 0.9)
    for x in (486, 538):
        lamp.detail(Box(x - 3, 140, x + 3, 210), INK)
    lamp.add(Polygon([(440, 144), (512, 84), (584, 144)], round=8), RED)
    lamp.add(Box(420, 208, 604, 236, 6), DARK, shade=0.1)
    lamp.add(Circle(512, 78, 12), RED, outline=4)


@scene("Cat")
def cat(p):
    cushion = p.element("Cushion")
    body = Box(250, 560, 774, 690, 50)
    cushion.add(body, PURPLE)
    cushion.detail(Box(270, 600, 754, 614, 7), lighten(PURPLE, 0.25), 0.8)
    for x in (250, 774):
        cushion.add(Circle(x, 580, 22), YELLOW, outline=4)

    tail = p.element("Tail")
    tail.add(Path(bezier((600, 600), (780, 600), (760, 400), 20), 44), ORANGE, shade=0)
    tail.detail(Circle(760, 410, 26), (255, 236, 210))

    body_ = p.element("Body")
    shape = Blend(30, Ellipse(512, 500, 150, 110), Ellipse(450, 590, 46, 26), Ellipse(574, 590, 46, 26))
    body_.add(shape, ORANGE, shade=0.12)
    body_.detail(Ellipse(512, 520, 80, 70), (255, 236, 210))
    for x in (430, 470, 554, 594):
        body_.detail(Capsule((x, 596), (x, 608), 5), darken(ORANGE, 0.3))

    head = p.element("Head")
    ears = [Polygon([(420, 290), (432, 170), (500, 240)], round=10), Polygon([(604, 290), (592, 170), (524, 240)], round=10)]
    shape = Blend(12, Circle(512, 320, 118), *ears)
    head.add(shape, ORANGE, shade=0.12)
    for side in (-1, 1):
        head.detail(Polygon([(512 + side * 80, 250), (512 + side * 78, 196), (512 + side * 40, 234)], round=4),
                    PINK)
    for x in (490, 512, 534):
        head.detail(Capsule((x, 212), (x, 240), 9), darken(ORANGE, 0.18))
    for side in (-1, 1):
        head.detail(Ellipse(512 + side * 44, 316, 16, 22), INK)
        head.detail(Circle(512 + side * 44 + 5, 308, 6), WHITE)
        head.detail(Ellipse(512 + side * 74, 352, 16, 9), BLUSH, 0.6)
        for dy in (-8, 10):
            head.detail(Capsule((512 + side * 90, 358 + dy), (512 + side * 150, 350 + dy * 2), 5), INK)
    head.detail(Polygon([(498, 344), (526, 344), (512, 360)], round=3), PINK)
    head.detail(Arc(500, 364, 12, 20, 160, 5) | Arc(524, 364, 12, 20, 160, 5), INK)

    yarn = p.element("Yarn")
    ball = Circle(830, 620, 66)
    yarn.add(ball, (110, 170, 240), shade=0.12)
    for a in (-40, 0, 40):
        yarn.detail(Ellipse(830, 620, 60, 26).rotated(a, 830, 620).outline(6) & ball, darken((110, 170, 240), 0.25))
    yarn.add(Path(bezier((780, 668), (700, 700), (640, 680), 10), 7), (110, 170, 240), outline=3, shade=0)


@scene("Cake")
def cake(p):
    plate = p.element("Plate")
    plate.add(Ellipse(512, 660, 340, 54), (236, 240, 250), shade=0.08)
    plate.detail(Ellipse(512, 650, 290, 36), WHITE, 0.8)

    low = p.element("Bottom Tier")
    low.add(Box(260, 470, 764, 650, 26), (170, 100, 80), shade=0.12)
    low.detail(Box(260, 566, 764, 582), (250, 220, 180))

    high = p.element("Top Tier")
    high.add(Box(342, 330, 682, 470, 22), PINK, shade=0.12)
    high.detail(Box(342, 410, 682, 424), WHITE, 0.9)

    icing = p.element("Icing")
    for top, left, right, colour in ((470, 260, 764, (255, 244, 230)), (330, 342, 682, WHITE)):
        drips = [Circle(x, top + 30 + 12 * ((i * 7) % 3), 18) for i, x in enumerate(range(left + 30, right - 10, 46))]
        shape = Blend(16, Box(left - 6, top - 10, right + 6, top + 26, 20), *drips)
        icing.add(shape, colour, shade=0.04)
    for x in (300, 380, 460, 560, 640, 720):
        icing.add(Circle(x, 610, 16), RED, outline=4)

    candles = p.element("Candles")
    for x, c in ((430, BLUE), (512, YELLOW), (594, GRASS)):
        stick = Box(x - 14, 220, x + 14, 332, 6)
        candles.add(stick, c, outline=5, shade=0.1)
        for y in (240, 276, 312):
            candles.detail(Polygon([(x - 14, y), (x + 14, y - 14), (x + 14, y - 4), (x - 14, y + 10)]) & stick, WHITE, 0.7)
        candles.add(flame(x, 190, 18, 70), ORANGE, outline=4, shade=0)
        candles.detail(flame(x, 194, 9, 40), YELLOW)


@scene("Rocket")
def rocket(p):
    space = p.element("Space")
    space.add(CLIP, (48, 50, 110), outline=0, shade=0)
    space.detail(CLIP, Linear((0, 30), (40, 40, 96), (0, 726), (90, 70, 150)))
    for x, y, r in ((130, 120, 16), (300, 230, 10), (820, 110, 14), (900, 300, 10), (760, 500, 12),
                    (180, 600, 12), (400, 90, 8), (650, 60, 9)):
        space.detail(Polygon(star(x, y, r * 1.8, r * 0.8), round=2), (255, 240, 170))
    planet = Circle(820, 600, 80)
    space.detail(planet, (250, 170, 90))
    space.detail(Ellipse(820, 600, 140, 26).rotated(-15, 820, 600).outline(12) - (planet & Box(0, 0, 1024, 600)),
                 (255, 230, 170))
    space.detail(Ellipse(790, 570, 26, 14), WHITE, 0.4)

    fins = p.element("Fins")
    for side in (-1, 1):
        fins.add(Polygon([(512 + side * 70, 400), (512 + side * 170, 540), (512 + side * 160, 600),
                          (512 + side * 70, 540)], round=12), RED)
    fins.add(Box(496, 470, 528, 610, 14), darken(RED, 0.1), outline=5)

    body = p.element("Body")
    hull = leaf(512, 60, 512, 720, 250) & Box(0, 0, 1024, 560)
    body.add(hull, (244, 246, 252), shade=0.08)
    body.detail(hull & Box(0, 0, 1024, 190), RED)
    body.detail(Box(0, 186, 1024, 194) & hull, INK)
    body.detail(hull & Box(0, 520, 1024, 560), (180, 184, 204))
    body.detail(Ellipse(470, 330, 24, 140) & hull, WHITE, 0.7)

    window = p.element("Window")
    window.add(Circle(512, 320, 56), (190, 194, 214), outline=5)
    window.add(Circle(512, 320, 38), (110, 190, 250), outline=4)
    window.detail(Ellipse(500, 306, 14, 10).rotated(-30, 500, 306), WHITE, 0.8)

    fire = p.element("Flame")
    fire.add(flame(512, 600, 50, 160).scaled(1, -1, 512, 600).moved(0, 10), ORANGE, outline=5, shade=0)
    fire.detail(flame(512, 600, 28, 110).scaled(1, -1, 512, 600).moved(0, 6), YELLOW)


@scene("Sailboat")
def sailboat(p):
    water = p.element("Sea")
    sea(water, 540)

    sun = p.element("Sun")
    sun.add(Circle(200, 170, 84), YELLOW, shade=0.18)
    for i in range(8):
        sun.add(Capsule((200 + 110, 170), (200 + 140, 170), 18).rotated(i * 45, 200, 170), ORANGE, outline=4)
    cute_face(sun, 200, 174, 0.75)

    hull = p.element("Hull")
    shape = Polygon([(330, 500), (800, 500), (730, 600), (390, 600)], round=14)
    hull.add(shape, (70, 140, 230))
    hull.detail(Box(300, 524, 820, 540) & shape, WHITE)

    big = p.element("Main Sail")
    big.add(Box(574, 100, 592, 504, 6), (150, 100, 64), outline=4)
    big.add(Polygon([(564, 120), (564, 470), (360, 470)], round=12), (255, 250, 240), shade=0.08)
    big.detail(Polygon([(564, 300), (564, 360), (470, 360)]) & Polygon([(564, 120), (564, 470), (360, 470)]), RED, 0.85)

    small = p.element("Front Sail")
    small.add(Polygon([(604, 150), (604, 470), (780, 470)], round=12), (255, 226, 110), shade=0.08)
    small.add(Polygon([(592, 96), (660, 116), (592, 136)], round=4), RED, outline=4)


@scene("Windmill")
def windmill(p):
    ground = p.element("Hill")
    ground.add(hill(512, 580, 560, 150), GRASS)
    ground.add(hill(880, 620, 260, 80), darken(GRASS, 0.08))
    tufts(ground, [(150, 640), (330, 610), (700, 620)])

    tower = p.element("Tower")
    body = Polygon([(450, 300), (574, 300), (624, 620), (400, 620)], round=8)
    tower.add(body, (250, 236, 214), shade=0.08)
    tower.add(Polygon([(430, 310), (512, 210), (594, 310)], round=10), (150, 110, 180))
    tower.add(Box(480, 530, 544, 620, 32) | Box(480, 570, 544, 620), (150, 100, 64), outline=5)
    tower.add(Circle(512, 410, 26), (150, 210, 245), outline=5)
    tower.detail(Capsule((512, 386), (512, 434), 5) | Capsule((488, 410), (536, 410), 5), INK)

    sails = p.element("Sails")
    hub = (512, 290)
    for a in (20, 110, 200, 290):
        arm = Capsule(hub, (hub[0] + 250, hub[1]), 14).rotated(a, *hub)
        blade = Box(hub[0] + 60, hub[1] - 6, hub[0] + 250, hub[1] + 64, 8).rotated(a, *hub)
        sails.add(blade, (255, 250, 240), outline=5, shade=0)
        for t in (110, 170, 230):
            sails.detail(Capsule((hub[0] + t, hub[1]), (hub[0] + t, hub[1] + 60), 5).rotated(a, *hub), (200, 170, 140))
        sails.add(arm, (150, 100, 64), outline=4, shade=0)
    sails.add(Circle(*hub, 28), RED, outline=5)

    tulips = p.element("Tulips")
    for x, y, c in ((170, 690, RED), (240, 680, YELLOW), (780, 690, PINK), (860, 680, RED), (920, 700, YELLOW)):
        tulips.add(Capsule((x, y), (x, y - 70), 10), LEAF, outline=4, shade=0)
        tulips.add(leaf(x, y, x - 34, y - 50, 26), GRASS, outline=4)
        cup = Blend(8, Ellipse(x, y - 84, 26, 28), Polygon([(x - 26, y - 90), (x - 18, y - 126), (x, y - 104),
                                                           (x + 18, y - 126), (x + 26, y - 90)]))
        tulips.add(cup, c, outline=5)


@scene("Butterfly")
def butterfly(p):
    flower = p.element("Flower")
    flower.add(Path(bezier((512, 740), (480, 640), (512, 560)), 20), LEAF, outline=5, shade=0)
    flower.add(leaf(500, 680, 390, 620, 60), GRASS, outline=5)
    flower.add(leaf(516, 650, 640, 600, 60), GRASS, outline=5)
    petals = [Ellipse(512 + 60, 540, 52, 30).rotated(i * 60, 512, 540) for i in range(6)]
    flower.add(Union(*petals), (255, 255, 255), shade=0.05)
    flower.add(Circle(512, 540, 30), YELLOW, outline=5)

    wings = []
    for name, side in (("Left Wings", -1), ("Right Wings", 1)):
        e = p.element(name)
        upper = Ellipse(512 + side * 150, 230, 150, 120).rotated(side * -20, 512 + side * 150, 230)
        lower = Ellipse(512 + side * 110, 390, 100, 90).rotated(side * 25, 512 + side * 110, 390)
        shape = Blend(20, upper, lower)
        colour = (110, 170, 250) if side < 0 else PURPLE
        e.add(shape, colour, shade=0.15)
        e.detail(Ellipse(512 + side * 170, 220, 70, 56).rotated(side * -20, 512 + side * 170, 220), YELLOW)
        e.detail(Circle(512 + side * 180, 220, 26), PINK)
        e.detail(Circle(512 + side * 120, 400, 40), YELLOW)
        for x, y in ((512 + side * 250, 170), (512 + side * 60, 440), (512 + side * 260, 290)):
            e.detail(Circle(x, y, 14), WHITE, 0.9)
        wings.append(shape)

    body = p.element("Body")
    body.add(Capsule((512, 200), (512, 440), 40), DARK, shade=0.15)
    body.add(Circle(512, 170, 40), DARK, shade=0.15)
    for side in (-1, 1):
        body.add(Path(bezier((512 + side * 10, 136), (512 + side * 30, 70), (512 + side * 80, 60)), 8), DARK,
                 outline=3, shade=0)
        body.add(Circle(512 + side * 82, 60, 14), PINK, outline=4)
    for side in (-1, 1):
        body.detail(Circle(512 + side * 14, 164, 7), WHITE)
    body.detail(Arc(512, 176, 12, 30, 150, 4), WHITE)


@scene("Teapot")
def teapot(p):
    table = p.element("Table")
    cloth = Box(0, 600, 1024, 800)
    table.add(cloth, (255, 245, 245), outline=6, shade=0)
    for x in range(40, 1000, 80):
        table.detail(Box(x, 600, x + 40, 800), (250, 150, 160), 0.55)
    for y in range(620, 760, 40):
        table.detail(Box(0, y, 1024, y + 20), (250, 150, 160), 0.45)

    cup = p.element("Cup")
    cup.add(Arc(800, 560, 32, -90, 90, 16), (110, 170, 240), outline=4, shade=0)
    cup.add(Box(676, 500, 796, 620, 30) & Box(676, 480, 796, 620) | Box(676, 500, 796, 560), (110, 170, 240))
    cup.add(Ellipse(736, 628, 92, 16), (236, 240, 250), outline=5)
    cup.detail(Ellipse(736, 502, 56, 10), (170, 110, 70))
    cup.detail(heart(736, 568, 40), WHITE, 0.9)

    spout = p.element("Spout")
    spout.add(Path(bezier((500, 540), (630, 530), (656, 396)), 46) | Ellipse(660, 386, 34, 16).rotated(-20, 660, 386),
              RED, shade=0.1)

    handle = p.element("Handle")
    handle.add(Arc(270, 460, 70, 80, 280, 26), RED, shade=0)

    pot = p.element("Pot")
    body = Blend(20, Ellipse(400, 470, 170, 140), Box(270, 540, 530, 620, 30))
    pot.add(body, RED, shade=0.14)
    for x, y in ((330, 430), (420, 400), (470, 500), (360, 530), (290, 510)):
        pot.detail(Circle(x, y, 16) & body, WHITE, 0.9)
    pot.detail(Ellipse(330, 390, 40, 20).rotated(-30, 330, 390) & body, WHITE, 0.3)

    lid = p.element("Lid")
    lid.add(Ellipse(400, 336, 120, 34), darken(RED, 0.05))
    lid.add(Circle(400, 290, 26), YELLOW, outline=5)
    for x, y in ((690, 310), (720, 240), (690, 170)):
        lid.add(Circle(x, y, 22 - (280 - y) * 0.06), (236, 240, 248), outline=4, shade=0)


@scene("Train")
def train(p):
    rails = p.element("Rails")
    for x in range(40, 1000, 70):
        rails.add(Box(x, 650, x + 40, 680, 4), WOOD, outline=4)
    rails.add(Box(0, 636, 1024, 654), (150, 150, 170), outline=5)

    cab = p.element("Cab")
    cab.add(Box(580, 300, 800, 600, 10), RED)
    cab.add(Box(560, 270, 820, 306, 10), DARK, shade=0.1)
    cab.add(Box(620, 340, 760, 440, 14), (150, 210, 245), outline=5)
    cab.detail(Polygon([(634, 352), (690, 352), (634, 400)]), WHITE, 0.6)

    boiler = p.element("Boiler")
    boiler.add(Box(220, 410, 600, 590, 44), (70, 140, 230))
    for x in (320, 440):
        boiler.detail(Box(x, 410, x + 16, 590), darken((70, 140, 230), 0.2))
    boiler.add(Polygon([(300, 410), (296, 320), (270, 290), (390, 290), (364, 320), (360, 410)], round=6), DARK)
    boiler.add(Circle(480, 400, 30), YELLOW, outline=5)
    boiler.add(Box(180, 540, 230, 600, 10), (200, 200, 214), outline=5)
    boiler.add(Circle(222, 470, 26), YELLOW, outline=5)

    wheels = p.element("Wheels")
    for x, r in ((300, 52), (430, 52), (690, 66)):
        wheel(wheels, x, 646 - r, r, tyre=DARK, hub=RED, spokes=6)
    wheels.add(Capsule((300, 594), (690, 580), 14), (200, 200, 214), outline=4, shade=0)

    smoke = p.element("Smoke")
    for x, y, r in ((330, 240, 36), (260, 180, 46), (170, 110, 56), (400, 160, 30)):
        smoke.add(Circle(x, y, r), (236, 240, 248), outline=4, shade=0.05)


@scene("Whale")
def whale(p):
    water = p.element("Sea")
    sea(water, 470)

    tail = p.element("Tail")
    flukes = Blend(16, Capsule((740, 440), (836, 370), 56), leaf(836, 376, 790, 270, 60), leaf(836, 376, 944, 330, 60))
    tail.add(flukes, (90, 120, 210), shade=0.1)

    body = p.element("Whale")
    shape = Blend(40, Ellipse(470, 440, 300, 160), Ellipse(760, 440, 100, 50))
    shape = shape & Box(0, 0, 1024, 560)
    body.add(shape, (90, 120, 210), shade=0.12)
    body.detail(Ellipse(470, 540, 260, 70) & shape, (200, 226, 250))
    for x in (340, 400, 460, 520):
        body.detail(Capsule((x, 500), (x + 10, 540), 6) & shape, (160, 190, 240))
    body.detail(Circle(300, 400, 18), INK)
    body.detail(Circle(306, 394, 6), WHITE)
    body.detail(Ellipse(300, 450, 22, 12), BLUSH, 0.6)
    body.detail(Arc(270, 440, 44, 60, 130, 7), INK)
    body.detail(Ellipse(420, 340, 70, 30).rotated(-15, 420, 340) & shape, WHITE, 0.25)

    spout = p.element("Spout")
    jet = Path(bezier((430, 290), (420, 200), (430, 140)), 30)
    spray = Blend(20, Circle(370, 130, 40), Circle(430, 100, 50), Circle(500, 130, 40))
    spout.add(jet | spray, (170, 220, 250), shade=0.05)
    for x, y in ((330, 200), (530, 210), (300, 260), (560, 270)):
        spout.add(drop(x, y, 16), (170, 220, 250), outline=4)


@scene("Cactus")
def cactus(p):
    desert = p.element("Dunes")
    desert.add(hill(300, 560, 520, 150), (250, 214, 140))
    desert.add(hill(860, 600, 380, 110), (240, 196, 120))
    for x, y in ((160, 640), (720, 680), (880, 650)):
        desert.detail(Ellipse(x, y, 18, 8), (214, 170, 100))

    sun = p.element("Sun")
    sun.add(Circle(820, 180, 96), ORANGE, shade=0.15)
    sun.detail(Circle(820, 180, 70), YELLOW, 0.8)
    cute_face(sun, 820, 184, 0.8)

    arms = p.element("Arms")
    green = (92, 186, 96)
    arms.add(Path([(470, 450), (380, 450), (380, 330)], 64), green, shade=0)
    arms.add(Path([(560, 390), (650, 390), (650, 260)], 64), green, shade=0)

    trunk = p.element("Cactus")
    body = Capsule((512, 680), (512, 220), 130) & Box(0, 0, 1024, 640)
    trunk.add(body, green, shade=0.12)
    for x in (480, 544):
        trunk.detail(Capsule((x, 340), (x, 620), 6), darken(green, 0.22))
    for x, y in ((468, 380), (556, 410), (468, 500), (556, 540), (512, 590)):
        trunk.detail(Capsule((x - 7, y - 7), (x + 7, y + 7), 4) | Capsule((x - 7, y + 7), (x + 7, y - 7), 4),
                     (250, 250, 220))
    cute_face(trunk, 512, 290, 0.6)

    bloom = p.element("Flower")
    petals = [Ellipse(512, 160 - 30, 22, 36).rotated(i * 72, 512, 160) for i in range(5)]
    bloom.add(Union(*petals), PINK, shade=0.08)
    bloom.add(Circle(512, 160, 18), YELLOW, outline=4)
    for x, y in ((380, 296), (650, 226)):
        bloom.add(Circle(x, y, 20), (255, 120, 150), outline=4)


@scene("Bird House")
def bird_house(p):
    branch = p.element("Branch")
    branch.add(Path([(990, 140), (820, 180), (700, 150)], 30), TRUNK, shade=0)
    for a, b in (((880, 160), (930, 80)), ((780, 170), (760, 240)), ((720, 150), (640, 110))):
        branch.add(leaf(a[0], a[1], b[0], b[1], 50), LEAF, outline=5)
    for a, b in (((850, 170), (900, 250)), ((700, 150), (660, 220))):
        branch.add(leaf(a[0], a[1], b[0], b[1], 44), GRASS, outline=5)

    post = p.element("Post")
    post.add(Box(490, 480, 534, 740), TRUNK)
    post.add(hill(512, 640, 260, 60), GRASS)
    tufts(post, [(380, 670), (600, 660)])

    box = p.element("House")
    body = Box(392, 300, 632, 520, 12)
    box.add(body, (110, 170, 240))
    box.add(Circle(512, 390, 44), DARK, outline=5)
    box.add(Capsule((512, 460), (512, 480), 12) | Capsule((470, 470), (554, 470), 10), WOOD, outline=4, shade=0)
    for x in (420, 604):
        box.detail(heart(x, 490, 26), WHITE, 0.8)

    roof = p.element("Roof")
    roof.add(Polygon([(360, 320), (512, 196), (664, 320)], round=16), RED)
    roof.detail(Polygon([(512, 226), (400, 314), (430, 314), (512, 246)]), WHITE, 0.3)

    bird = p.element("Bird")
    bx, by = 700, 430
    shape = Blend(16, Ellipse(bx, by, 56, 44), Circle(bx + 40, by - 40, 30),
                  Polygon([(bx - 40, by - 10), (bx - 100, by - 40), (bx - 80, by + 10)], round=6))
    bird.add(shape, YELLOW, shade=0.12)
    bird.add(Polygon([(bx + 66, by - 48), (bx + 96, by - 36), (bx + 66, by - 26)], round=4), ORANGE, outline=4)
    bird.detail(Circle(bx + 48, by - 46, 7), INK)
    bird.detail(leaf(bx - 30, by, bx + 20, by + 10, 30), darken(YELLOW, 0.15))
    bird.detail(Ellipse(bx + 46, by - 24, 10, 6), BLUSH, 0.7)
    for x in (bx - 10, bx + 14):
        bird.add(Capsule((x, by + 40), (x, by + 62), 6), ORANGE, outline=3, shade=0)
    bird.add(Capsule((620, by + 64), (790, by + 64), 12), TRUNK, outline=4, shade=0)


@scene("Castle")
def castle(p):
    ground = p.element("Hill")
    ground.add(hill(512, 600, 560, 140), GRASS)
    ground.detail(Polygon([(470, 640), (554, 640), (600, 730), (424, 730)]), (236, 214, 170))
    tufts(ground, [(120, 660), (300, 650), (760, 650), (900, 670)])

    walls = p.element("Walls")
    stone = (206, 196, 226)
    merlons = [Box(x, 356, x + 40, 400, 4) for x in range(300, 724, 70)]
    walls.add(Union(Box(300, 390, 724, 640, 4), *merlons), stone)
    for y, shift in ((450, 0), (510, 40), (570, 0)):
        for x in range(310 + shift, 720, 80):
            walls.detail(Box(x, y, x + 50, y + 26, 6), darken(stone, 0.08))

    towers = p.element("Towers")
    for cx in (260, 764):
        towers.add(Box(cx - 64, 290, cx + 64, 640, 6), lighten(stone, 0.1))
        towers.add(Polygon([(cx - 84, 300), (cx, 140), (cx + 84, 300)], round=10), (90, 120, 210))
        towers.add(Box(cx - 20, 380, cx + 20, 450, 20) | Box(cx - 20, 410, cx + 20, 450), DARK, outline=4)
    towers.add(Box(440, 250, 584, 400, 6), lighten(stone, 0.1))
    towers.add(Polygon([(420, 260), (512, 130), (604, 260)], round=10), (150, 96, 214))
    towers.add(Circle(512, 316, 24), (150, 210, 245), outline=5)

    gate = p.element("Gate")
    door = Box(452, 500, 572, 640, 60) | Box(452, 560, 572, 640)
    gate.add(door, (150, 100, 64))
    for x in (482, 512, 542):
        gate.detail(Box(x - 3, 500, x + 3, 640) & door, DARK)
    for y in (560, 600):
        gate.detail(Box(450, y - 3, 574, y + 3) & door, DARK)

    flags = p.element("Flags")
    for cx, top, c in ((260, 140, RED), (764, 140, YELLOW), (512, 130, RED)):
        flags.add(Capsule((cx, top + 6), (cx, top - 70), 8), DARK, outline=3, shade=0)
        flags.add(Polygon([(cx + 2, top - 70), (cx + 70, top - 52), (cx + 2, top - 32)], round=5), c, outline=4)


@scene("Apple Tree")
def apple_tree(p):
    ground = p.element("Grass")
    ground.add(hill(512, 620, 540, 120), GRASS)
    tufts(ground, [(150, 660), (320, 640), (700, 650), (880, 670)])

    trunk = p.element("Trunk")
    trunk.add(Polygon([(470, 640), (490, 380), (534, 380), (560, 640)], round=10)
              | Path([(500, 440), (420, 360)], 30) | Path([(530, 420), (610, 350)], 28), TRUNK, shade=0.1)
    trunk.detail(Arc(520, 560, 20, 200, 340, 6), darken(TRUNK, 0.3))

    crown = p.element("Crown")
    shape = Blend(40, Circle(512, 260, 170), Circle(350, 320, 120), Circle(680, 320, 120), Circle(420, 170, 110),
                  Circle(610, 170, 110))
    crown.add(shape, LEAF, shade=0.15)
    for x, y in ((400, 200), (600, 230), (470, 330), (700, 320), (330, 330)):
        crown.detail(Arc(x, y, 40, 200, 300, 8), lighten(LEAF, 0.25), 0.8)

    apples = p.element("Apples")
    for x, y in ((380, 250), (520, 180), (640, 270), (450, 370), (600, 390), (300, 380), (720, 380)):
        apples.add(Circle(x, y, 30), RED, outline=5, shade=0.15)
        apples.detail(Ellipse(x - 10, y - 10, 8, 5).rotated(-30, x - 10, y - 10), WHITE, 0.7)
        apples.detail(leaf(x, y - 28, x + 20, y - 44, 12), GRASS)

    basket = p.element("Basket")
    body = Polygon([(660, 580), (820, 580), (800, 680), (680, 680)], round=10)
    basket.add(Arc(740, 590, 64, 180, 360, 12), darken(WOOD, 0.1), outline=4, shade=0)
    for x in (700, 740, 780):
        basket.add(Circle(x, 572, 26), RED, outline=5)
    basket.add(body, WOOD)
    for y in (610, 640):
        basket.detail(Capsule((650, y), (830, y), 5) & body, darken(WOOD, 0.2))


@scene("Pumpkins")
def pumpkins(p):
    straw = p.element("Straw")
    shape = Box(160, 560, 864, 690, 30)
    straw.add(shape, (246, 214, 120))
    for x in range(190, 850, 44):
        straw.detail(Capsule((x, 576), (x + 14, 676), 5) & shape, (214, 176, 90))
    straw.detail(Box(160, 610, 864, 624) & shape, (200, 150, 80))

    big = p.element("Big Pumpkin")
    ribs = [Ellipse(420 + dx, 450, w, 130) for dx, w in ((-110, 90), (110, 90), (-55, 100), (55, 100), (0, 100))]
    shape = Union(*ribs)
    big.add(shape, ORANGE, shade=0.15)
    for dx in (-55, 55):
        big.detail(Ellipse(420 + dx, 450, 10, 110), darken(ORANGE, 0.15))
    big.detail(Ellipse(360, 380, 30, 18).rotated(-30, 360, 380), WHITE, 0.3)

    small = p.element("Small Pumpkin")
    ribs = [Ellipse(700 + dx, 500, w, 80) for dx, w in ((-60, 56), (60, 56), (0, 64))]
    shape = Union(*ribs)
    small.add(shape, (255, 186, 60), shade=0.15)
    for dx in (-30, 30):
        small.detail(Ellipse(700 + dx, 500, 7, 70), darken((255, 186, 60), 0.15))

    stems = p.element("Stems and Leaves")
    for x, y, h in ((420, 330, 50), (700, 428, 36)):
        stems.add(Polygon([(x - 14, y), (x - 8, y - h), (x + 20, y - h - 10), (x + 14, y)], round=6), (110, 150, 60),
                  outline=5)
    stems.add(leaf(440, 326, 540, 290, 50), LEAF, outline=5)
    stems.add(leaf(400, 326, 300, 300, 44), GRASS, outline=5)
    stems.add(Path(bezier((720, 410), (780, 360), (760, 320)), 8), LEAF, outline=3, shade=0)
    stems.add(leaf(690, 420, 620, 380, 36), GRASS, outline=4)


@scene("Lantern")
def lantern(p):
    glow = p.element("Glow")
    glow.add(Circle(512, 400, 300), (255, 236, 170), outline=0, shade=0, opacity=0.55)
    glow.detail(Circle(512, 400, 200), (255, 226, 140), 0.5)
    for x, y, r in ((170, 150, 16), (860, 200, 14), (820, 560, 12), (200, 600, 12)):
        glow.detail(Polygon(star(x, y, r * 1.8, r * 0.8), round=2), YELLOW)

    glass = p.element("Glass")
    pane = Polygon([(420, 280), (604, 280), (624, 560), (400, 560)], round=6)
    glass.add(pane, (255, 236, 150), shade=0)
    glass.detail(pane, Radial((512, 450), (255, 250, 220), 180, (255, 200, 90)))

    frame = p.element("Frame")
    frame.add(Polygon([(400, 290), (450, 210), (574, 210), (624, 290)], round=8), DARK, shade=0.15)
    frame.add(Box(380, 556, 644, 600, 10), DARK, shade=0.15)
    for a, b in (((420, 290), (400, 556)), ((604, 290), (624, 556))):
        frame.add(Capsule(a, b, 18), DARK, outline=4, shade=0)
    frame.add(Box(420, 600, 604, 626, 8), darken(DARK, 0.1), outline=4)

    handle = p.element("Handle")
    handle.add(Arc(512, 190, 60, 180, 360, 16), DARK, outline=4, shade=0)
    handle.add(Circle(512, 200, 18), YELLOW, outline=4)

    fire = p.element("Flame")
    fire.add(flame(512, 470, 44, 130), ORANGE, outline=5, shade=0)
    fire.detail(flame(512, 476, 24, 80), YELLOW)
    fire.add(Box(490, 500, 534, 556, 8), WHITE, outline=4)


@scene("Bicycle")
def bicycle(p):
    ground = p.element("Ground")
    ground.add(hill(512, 620, 560, 120), GRASS)
    ground.detail(Box(0, 640, 1024, 664) & hill(512, 620, 560, 120), (236, 214, 170))
    tufts(ground, [(120, 650), (880, 660)])

    wheels = p.element("Wheels")
    for x in (290, 730):
        wheels.add(Circle(x, 520, 124).outline(26), DARK, shade=0)
        for i in range(8):
            a = math.radians(i * 22.5)
            wheels.detail(Capsule((x - math.cos(a) * 110, 520 - math.sin(a) * 110),
                                  (x + math.cos(a) * 110, 520 + math.sin(a) * 110), 4), (170, 170, 186))
        wheels.add(Circle(x, 520, 18), (200, 200, 214), outline=4)

    frame = p.element("Frame")
    red = (236, 78, 74)
    for a, b in (((290, 520), (470, 520)), ((470, 520), (420, 340)), ((420, 340), (670, 340)),
                 ((670, 340), (470, 520)), ((290, 520), (420, 340)), ((670, 340), (730, 520))):
        frame.add(Capsule(a, b, 22), red, outline=5, shade=0)
    frame.add(Circle(470, 520, 34), (200, 200, 214), outline=5)
    frame.add(Capsule((470, 520), (500, 580), 10), DARK, outline=3, shade=0)

    seat = p.element("Seat and Handlebar")
    seat.add(Capsule((410, 340), (396, 280), 16), DARK, outline=4, shade=0)
    seat.add(Ellipse(390, 270, 56, 20), (110, 80, 70))
    seat.add(Capsule((670, 340), (650, 250), 16), DARK, outline=4, shade=0)
    seat.add(Path([(600, 250), (660, 246), (700, 220)], 16), DARK, outline=4, shade=0)
    seat.add(Capsule((690, 226), (716, 212), 22), (110, 80, 70), outline=4, shade=0)

    basket = p.element("Basket")
    body = Polygon([(700, 260), (850, 260), (830, 350), (716, 350)], round=10)
    for x, c in ((740, PINK), (790, YELLOW), (830, (255, 255, 255))):
        little_flower(basket, x, 236, c, 18)
    basket.add(body, WOOD)
    for y in (290, 320):
        basket.detail(Capsule((690, y), (860, y), 5) & body, darken(WOOD, 0.2))


@scene("Palm Island")
def palm_island(p):
    water = p.element("Sea")
    sea(water, 540)

    island = p.element("Island")
    island.add(Ellipse(512, 600, 300, 80) & Box(0, 0, 1024, 620), (250, 220, 150))
    island.add(Ellipse(512, 618, 330, 16), (150, 210, 245), outline=0, shade=0)
    island.add(Polygon(star(700, 560, 24, 10), round=3), (255, 150, 120), outline=4)
    island.detail(Ellipse(380, 570, 30, 8), (226, 190, 120))

    trunk = p.element("Trunk")
    points = bezier((470, 590), (440, 400), (540, 230), 12)
    trunk.add(Path(points, 46), TRUNK, shade=0)
    for i in range(1, 12):
        x, y = points[i]
        trunk.detail(Arc(x, y + 6, 24, 200, 340, 5), darken(TRUNK, 0.3))

    leaves = p.element("Leaves")
    top = (540, 220)
    for a, b, w in (((540, 220), (340, 250), 80), ((540, 220), (740, 250), 80), ((540, 220), (400, 120), 70),
                    ((540, 220), (680, 110), 70), ((540, 220), (540, 90), 60), ((540, 220), (300, 340), 60),
                    ((540, 220), (790, 340), 60)):
        leaves.add(leaf(a[0], a[1], b[0], b[1], w), LEAF if w > 60 else GRASS, outline=5)

    nuts = p.element("Coconuts")
    for x, y in ((510, 250), (560, 256), (534, 280)):
        nuts.add(Circle(x, y, 24), (130, 90, 60), outline=5, shade=0.15)
        nuts.detail(Circle(x - 7, y - 7, 5), WHITE, 0.4)


SCENES.extend((name, _drawings[name]) for name in LEVELS)
assert len(SCENES) == len(_drawings), "every picture has a place in the level order"
