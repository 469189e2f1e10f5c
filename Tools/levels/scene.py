"""The game scene (Scenes/Game) and the tuning record (GameSettings).

World layout, portrait, camera half height 8 (16 units tall, 9 across at 9:16; narrower screens
show more above and below, never less across):
    y  7.25 .. 1.25   the picture on its card (top ~40%), centred on the level point; its name above
    y  1.0 .. -6.6    the board's area, 8.6 x 7.6; the board is fitted into it for every level
    y -6.6 .. -8      free for a banner: nothing to touch there
On wider screens the game's layout (GameLayout) moves the camera, the card, the level point and
the board's area: the picture beside the board when that shows them larger, the banner's strip
always clear.
The interface is a 1080x1920 canvas over the game; panels are centred over a dimmed game.
"""
from .objects import comp, curve, key, obj, rgba, vec2, vec3

CAMERA_SIZE = 8
LEVEL_POINT = (0, 4.25)
BOARD_AREA_CENTRE = (0, -2.8)
BOARD_AREA_SIZE = (8.6, 7.6)
BACKGROUND_TILE = 4  # world units of one background tile (512 px at 128 per unit)
BACKGROUND_TILES = (3, 7)
PICTURE_CARD_SIZE = (8, 6)  # world units (1024x768 px at 128 per unit)
TITLE_BAND = 0.75           # above the card, up to the frame's top, for the level's name
TITLE_LIFT = 0.4167         # from the card's top to the name's centre (40 px of 1920 below the top)
PICTURE_GAP = 0.25          # between the card and the board's area

PLUM = rgba(0.29, 0.21, 0.42)
SOFT_PLUM = rgba(0.45, 0.39, 0.56)
WHITE = rgba(1, 1, 1)
DIM = rgba(0.16, 0.12, 0.3, 0.5)
LIGHT_DIM = rgba(0.16, 0.12, 0.3, 0.25)  # the rate prompt comes over a panel's dim
SKY = rgba(0.886, 0.91, 0.98)
CARD_FACE = rgba(1, 0.99, 0.965)
CARD_RIM = rgba(0.87, 0.8, 0.74)
CARD_SHADOW = rgba(0.12, 0.08, 0.22, 0.22)
CARD_RADIUS = 56

# Every panel animation: a third of a second, quick at first and settling gently.
PANEL_ANIMATION = {"duration": 0.35, "curve": curve(key(0, 0, 0, 2.4), key(1, 1))}


def settings():
    return {
        "levelCompletedSound": "Sounds/Level Completed",
        "elementRevealSound": "Sounds/Element Revealed",
        "shuffleLevelStartingFromNumber": 10,
        # Untouched (1) shows the pale silhouette; the colour comes in a little ahead of the count,
        # so the first tokens already show.
        "fillCurve": curve(key(0, 0, 0.8, 0.8), key(1, 1, 1.2, 1.2)),
        "fillSpeed": 3,
        "showAdsAfterLevelNumber": 5,
        "debugLevelNumber": 0,
        "maxSequenceSize": 4,
        "hintDelay": 5,
    }


def rect(size=None, stretch=False, pivot=None):
    fields = {}
    if stretch:
        fields.update(anchorMin=vec2(0, 0), anchorMax=vec2(1, 1), size=vec2(0, 0))
    else:
        fields["size"] = vec2(*size)
    if pivot:
        fields["pivot"] = vec2(*pivot)
    return comp("RectTransform", **fields)


def label(name, text, size, colour, y=0, width=780, height=None):
    return obj(name, [rect((width, height or round(size * 1.5))), comp("Label", text=text, fontSize=size, color=colour)],
               position=(0, y))


def image(name, sprite, size, position=(0, 0), colour=None, catches=False):
    fields = {"sprite": sprite, "catchesPointer": catches}
    if colour:
        fields["color"] = colour
    return obj(name, [rect(size), comp("Image", **fields)], position=position)


def button(name, text, y, secondary=False, font=None):
    sprite = "Sprites/UI/Button Secondary" if secondary else "Sprites/UI/Button"
    size = (400, 150) if secondary else (560, 190)
    text_colour = PLUM if secondary else WHITE
    return obj(name, [rect(size), comp("Image", sprite=sprite), comp("Button", pressedColor=rgba(0.85, 0.85, 0.88))],
               position=(0, y), children=[
                   obj("Label", [comp("Label", text=text, fontSize=font or (62 if secondary else 84),
                                      color=text_colour)],
                       position=(0, 8 if secondary else 12))])


def card_layer(name, colour, drop=0):
    return obj(name, [rect(stretch=True), comp("Image", color=colour, cornerRadius=CARD_RADIUS, catchesPointer=False)],
               position=(0, -drop))


def panel(name, card_children, card_size=(860, 956), card_y=40, active=True, dim=None):
    # The card is drawn from flat rounded layers (a soft shadow, a deeper lower rim, the warm face)
    # rather than the panel sprite: SDL's software renderer draws a textured rectangle this large
    # wrongly at 1080x1920, and may crash on it.
    return obj(name, [rect(stretch=True), comp("Panel")], active=active, children=[
        obj("Dim", [rect(stretch=True), comp("Image", color=dim or DIM)]),
        obj("Card", [rect(card_size)], position=(0, card_y), children=[
            card_layer("Shadow", CARD_SHADOW, 16),
            card_layer("Rim", CARD_RIM, 9),
            card_layer("Face", CARD_FACE),
            *card_children,
        ]),
    ])


def token_row(kinds, y):
    step = 150
    first = -step * (len(kinds) - 1) / 2
    return [image(f"Token {k['name']}", k["sprite"], (124, 124), (first + i * step, y)) for i, k in enumerate(kinds)]


HOW_TO_PLAY = ["Drag across three or more", "touching tokens of one kind;", "diagonals count too.",
               "Slide back one token to undo it.", "Let go, and the tokens fly", "into the picture and paint it.",
               "Paint every part to finish."]


def settings_panel():
    settings_path = "Interface/Settings Panel/Card"
    main = obj("Main", [rect((860, 956))], children=[
        label("Title", "Settings", 104, PLUM, y=330, height=150),
        button("Sound Button", "Sound: on", 150, font=72),
        button("Music Button", "Music: on", -60, font=72),
        button("How To Play Button", "How to play", -250, secondary=True, font=54),
        button("Close Button", "Close", -400, secondary=True),
    ])
    lines = [label(f"Line {i + 1}", text, 46, SOFT_PLUM, y=250 - i * 78, width=800)
             for i, text in enumerate(HOW_TO_PLAY)]
    how_to = obj("How To Play", [rect((860, 956))], active=False, children=[
        label("Title", "How to play", 88, PLUM, y=370, height=130),
        *lines,
        button("Back Button", "Back", -380, secondary=True),
    ])
    component = comp(
        "SettingsPanel", showAnimation=PANEL_ANIMATION, panel="Interface/Settings Panel",
        mainPage=f"{settings_path}/Main", howToPlayPage=f"{settings_path}/How To Play",
        gearButton="Interface/Gear Button", closeButton=f"{settings_path}/Main/Close Button",
        soundButton=f"{settings_path}/Main/Sound Button", musicButton=f"{settings_path}/Main/Music Button",
        howToPlayButton=f"{settings_path}/Main/How To Play Button",
        backButton=f"{settings_path}/How To Play/Back Button",
        soundLabel=f"{settings_path}/Main/Sound Button/Label", musicLabel=f"{settings_path}/Main/Music Button/Label",
        music="Music")
    return component, panel("Settings Panel", [main, how_to], active=False)


# Every panel the hint waits under.
HINT_PANELS = ["Interface/Start Panel", "Interface/Level Complete Panel", "Interface/Level Failed Panel",
               "Interface/Rate Prompt/Panel", "Interface/Settings Panel"]


def interface(kinds):
    start = panel("Start Panel", [
        label("Title", "Linkpaint", 128, PLUM, y=300, height=170),
        label("Line 1", "Link three or more alike", 52, SOFT_PLUM, y=165),
        label("Line 2", "to paint the picture", 52, SOFT_PLUM, y=95),
        *token_row(kinds, -60),
        button("Play Button", "Play", -290),
        # The level Play resumes at; the game writes it.
        label("Resume Label", "", 46, SOFT_PLUM, y=-432),
    ])
    # Lower than the others, so the finished picture stays in view above it.
    complete = panel("Level Complete Panel", [
        image("Star Left", "Sprites/UI/Star Filled", (150, 150), (-200, 235)),
        image("Star Middle", "Sprites/UI/Star Filled", (200, 200), (0, 262)),
        image("Star Right", "Sprites/UI/Star Filled", (150, 150), (200, 235)),
        label("Title", "Well done!", 104, PLUM, y=105, height=150),
        label("Line", "The picture is complete", 50, SOFT_PLUM, y=-10),
        button("Next Button", "Next", -210),
    ], card_size=(820, 760), card_y=-250, active=False)
    failed = panel("Level Failed Panel", [
        label("Title", "Out of moves", 100, PLUM, y=235, height=150),
        label("Line", "Give it another go", 52, SOFT_PLUM, y=110),
        *token_row(kinds[:3], -10),
        button("Retry Button", "Retry", -220),
    ], card_size=(820, 760), active=False)
    stars = [obj(f"Star {i}", [rect((128, 128)), comp("Image", sprite="Sprites/UI/Star Filled"),
                               comp("Button", pressedColor=rgba(1, 0.85, 0.55))],
                 position=(-290 + 145 * (i - 1), 0)) for i in range(1, 6)]
    rate = obj("Rate Prompt", [rect(stretch=True), comp(
        "RateUsPanel", showAnimation=PANEL_ANIMATION, showEveryNLevels=10,
        stars=[f"Interface/Rate Prompt/Panel/Card/Stars/Star {i}" for i in range(1, 6)],
        laterButton="Interface/Rate Prompt/Panel/Card/Later Button", panel="Interface/Rate Prompt/Panel")],
        children=[panel("Panel", [
            label("Title", "Enjoying Linkpaint?", 66, PLUM, y=230, width=740, height=100),
            label("Line", "Tap a star to rate the game", 46, SOFT_PLUM, y=135, width=740),
            obj("Stars", [rect((800, 170))], children=stars, position=(0, -10)),
            button("Later Button", "Later", -215, secondary=True),
        ], card_size=(820, 720), card_y=60, dim=LIGHT_DIM)])
    # The level's name in the margin above the picture; first, so the panels dim it.
    level_label = obj("Level Label", [
        comp("RectTransform", anchorMin=vec2(0.5, 1), anchorMax=vec2(0.5, 1), size=vec2(600, 70)),
        comp("Label", text="", fontSize=44, color=PLUM)], position=(0, -40))
    # The settings, in the top corner beside the level's name, where no token is; the panels cover it.
    gear = obj("Gear Button", [
        comp("RectTransform", anchorMin=vec2(1, 1), anchorMax=vec2(1, 1), size=vec2(120, 120)),
        comp("Image", sprite="Sprites/UI/Gear"), comp("Button", pressedColor=rgba(0.85, 0.85, 0.88))],
        position=(-84, -76))
    settings_component, settings = settings_panel()
    return obj("Interface", [
        comp("Canvas", referenceResolution=vec2(1080, 1920), sortingOrder=10),
        comp("UIManager", showAnimation=PANEL_ANIMATION,
             levelCompletePanel="Interface/Level Complete Panel", levelFailedPanel="Interface/Level Failed Panel",
             startPanel="Interface/Start Panel", retryButton="Interface/Level Failed Panel/Card/Retry Button",
             playButtons=["Interface/Start Panel/Card/Play Button", "Interface/Level Complete Panel/Card/Next Button"]),
        settings_component,
        comp("ButtonClicks", clickSound="Sounds/Button Click"),
        comp("AudioSource", volume=0.8),
    ], children=[level_label, gear, start, complete, failed, rate, settings])


def board():
    return obj("Board", [
        comp("Board",
             # Gaps of 0.07 s down to 0.04 s: an 8-token chain has reached the picture 0.9 s after
             # its release, so the next swipe is not lost waiting for the flights.
             cellUsageDelay=0.07, cellUsageDelayDecrease=0.01, minCellUsageDelay=0.04,
             maxFallSpeed=9, fallAcceleration=40, startAcceleration=24,
             # The flight: eases out of the board and into the picture, swelling a little on the way.
             tokenMoveToHeroCurve=curve(key(0, 0, 0, 0.4), key(0.55, 0.72, 1.4, 1.4), key(1, 1)),
             tokenMoveToHeroScaleCurve=curve(key(0, 1), key(0.3, 1.18), key(1, 0.8)),
             tokenMoveToHeroDuration=0.55, touchRadius=0.25, cellSize=vec2(1, 1)),
        comp("AudioSource", volume=0.8),
    ])


def board_frame():
    x, y = BOARD_AREA_CENTRE
    return obj("Board Frame", [comp(
        "GameLayout", cam="Main Camera", minVisibleWidth=9.0, board="Board", areaSize=vec2(*BOARD_AREA_SIZE),
        maxCellSize=1.15, trayPadding=0.24, tileSize=0.92, maskHeight=18, maskLift=0.05, defaultColumns=7,
        defaultRows=7, tray="Board Frame/Tray", tile="Board Frame/Tiles/Tile", mask="Board Frame/Mask",
        levelLabel="Interface/Level Label", resumeLabel="Interface/Start Panel/Card/Resume Label",
        levelPoint="Level Point", pictureCard="Picture Card", pictureSize=vec2(*PICTURE_CARD_SIZE),
        titleBand=TITLE_BAND, titleLift=TITLE_LIFT, pictureGap=PICTURE_GAP, background="Background",
        backgroundTile=BACKGROUND_TILE, keepBannerClear=True)],
        position=(x, y), children=[
            obj("Tray", [comp("SpriteRenderer", sprite="Sprites/UI/Board", sortingOrder=-20)]),
            obj("Tiles", children=[
                obj("Tile", [comp("SpriteRenderer", sprite="Sprites/UI/Cell", sortingOrder=-19)], active=False)]),
            obj("Mask", [comp("SpriteMask", sprite="Sprites/UI/Dim")]),
        ])


def game_scene(kinds):
    tiles_x, tiles_y = BACKGROUND_TILES
    return {"objects": [
        obj("Main Camera", [comp("Camera", orthographicSize=CAMERA_SIZE, backgroundColor=SKY)], position=(0, 0, -10)),
        obj("Background", [
            comp("SpriteRenderer", sprite="Sprites/UI/Background", material="Materials/Background",
                 sortingOrder=-100),
            comp("MaterialOffsetAnimation", speed=0.02, material="Materials/Background"),
        ], scale=(tiles_x, tiles_y, 1)),
        obj("Picture Card", [comp("SpriteRenderer", sprite="Sprites/Pictures/Card", sortingOrder=0)],
            position=LEVEL_POINT),
        obj("Level Point", position=LEVEL_POINT),
        board(),
        obj("Game", [comp("GameManager", settings="GameSettings", board="Board", levelPoint="Level Point"),
                     comp("AnalyticsManager", devKey="", appleAppId="")]),
        board_frame(),
        # Quiet under the effects: its own level is already low.
        obj("Music", [comp("AudioSource", clip="Sounds/Music", loop=True, volume=0.5)]),
        obj("Hint", [comp("Hint", board="Board", panels=HINT_PANELS, pulseSize=0.14, pulsePeriod=1.1)]),
        interface(kinds),
    ]}


def playtest_scene(kinds):
    """The game scene with a Back button over everything and the Playtest component: the builder's
    Play opens it on the board being drawn, and Back returns to the builder."""
    scene = game_scene(kinds)
    ui = next(o for o in scene["objects"] if o["name"] == "Interface")
    back = button("Back Button", "Back", 0, secondary=True)
    back["position"] = vec3(40, -40)
    back["components"][0] = comp("RectTransform", anchorMin=vec2(0, 1), anchorMax=vec2(0, 1), pivot=vec2(0, 1),
                                 size=vec2(300, 130))
    ui["children"].append(back)
    scene["objects"].append(obj("Playtest", [comp("Playtest", backButton="Interface/Back Button")]))
    return scene


def background_material():
    tiles_x, tiles_y = BACKGROUND_TILES
    return {"effect": "Sprites/Default", "textures": {"_MainTex": {
        "texture": "Sprites/UI/Background", "offset": vec2(0, 0), "scale": vec2(tiles_x, tiles_y)}}}
