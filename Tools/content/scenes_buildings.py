"""Buildings: pictures of places to live in, guard or grind grain in."""
from .pictures import INK
from .raster import Blend, Box, Capsule, Circle, Ellipse, Path, Polygon, Union, darken, heart, leaf, lighten
from .scene_kit import BLUSH, DARK, GRASS, LEAF, ORANGE, PINK, RED, TRUNK, WHITE, WOOD, YELLOW, hill, scene, sea, tufts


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
