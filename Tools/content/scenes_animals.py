"""Animals: pictures with a creature at their centre."""
from .pictures import CLIP, INK
from .raster import (Arc, Blend, Box, Capsule, Circle, Ellipse, Linear, Path, Polygon, Union, bezier, darken, leaf,
                     lighten)
from .scene_kit import BLUSH, DARK, GRASS, LEAF, ORANGE, PINK, PURPLE, SEA, WHITE, YELLOW, drop, hill, scene, sea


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
