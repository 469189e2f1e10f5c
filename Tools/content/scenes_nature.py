"""Gardens, fields and islands: pictures of growing things and the weather over them."""
from .raster import (Arc, Blend, Box, Capsule, Circle, Ellipse, Path, Polygon, Union, bezier, darken, heart, leaf,
                     lighten, star)
from .scene_kit import (BLUE, CREAM, GRASS, LEAF, ORANGE, PINK, PURPLE, RED, TRUNK, WHITE, WOOD, YELLOW, cloud,
                        cute_face, gloss, hill, little_flower, scene, sea, tufts)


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
