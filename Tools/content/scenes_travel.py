"""Things that travel: pictures of vehicles, and of what flies on a string or on hot air."""
import math

from .pictures import CLIP, INK
from .raster import Blend, Box, Capsule, Circle, Ellipse, Linear, Path, Polygon, Union, bezier, darken, leaf, star
from .scene_kit import (BLUE, DARK, GRASS, ORANGE, PINK, PURPLE, RED, WHITE, WOOD, YELLOW, cloud, cute_face, flame,
                        gloss, hill, little_flower, scene, sea, tufts, wheel)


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
