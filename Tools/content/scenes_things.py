"""Treats and things: pictures of food, of things at home and of a snowman."""
import math

from .pictures import INK
from .raster import (Arc, Blend, Box, Capsule, Circle, Ellipse, Linear, Path, Polygon, Radial, Union, bezier, darken,
                     heart, leaf, star)
from .scene_kit import (BLUE, BLUSH, DARK, GRASS, ORANGE, PINK, PURPLE, RED, WHITE, YELLOW, cloud, cute_face, drop,
                        flame, gloss, hill, scene)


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
