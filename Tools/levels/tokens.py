"""Token kinds (Tokens/<Kind>), their templates (Prefabs/Tokens/<Kind>) and the token animations,
from the art's manifest Sprites/Tokens/tokens.json."""
from .objects import comp, curve, gradient, hex_colour, key, obj

# Draw orders: the chain line under the highlight under the token; a token flying to the picture
# draws one above (TokenView.DisableMask), over the picture and its card.
LINE_ORDER, HIGHLIGHT_ORDER, TOKEN_ORDER = 18, 19, 20
TOKEN_SCALE = 0.9       # of a cell: the gap between neighbours
HIGHLIGHT_SCALE = 1.08  # the ring shows around the token
COLLIDER_RADIUS = 0.4   # of a cell; the finger's probe adds its own radius
LINE_WIDTH = 0.2
FADE_DURATION = 0.45

# The order in which levels bring the kinds in: the first levels play with four.
KIND_ORDER = ["Red", "Blue", "Green", "Yellow", "Purple"]


def kinds(manifest):
    return {k["name"]: k for k in manifest["kinds"]}


def record(kind):
    """The Token record of one kind."""
    light, deep = kind["color"]
    return {
        "color": gradient([(hex_colour(deep), 0.0), (hex_colour(light), 1.0)]),
        "prefab": f"Prefabs/Tokens/{kind['name']}",
        "fillAmount": 0 if kind["isStatic"] else 1,
        "collectSound": kind.get("collectSound"),
        "isStatic": kind["isStatic"],
        "randomSprites": list(kind.get("randomSprites", [])),
    }


def prefab(kind, manifest):
    name = kind["name"]
    sprite = {"sprite": kind["sprite"], "sortingOrder": TOKEN_ORDER, "maskInteraction": "VisibleOutsideMask"}
    highlight = {"sprite": manifest["highlight"], "sortingOrder": HIGHLIGHT_ORDER,
                 "maskInteraction": "VisibleOutsideMask"}
    return {"objects": [obj(name, components=[
        comp("TokenView", sprite=f"{name}/Root/Sprite", selectionSprite=f"{name}/Root/Highlight",
             connectionLine=f"{name}/Line", fadeDuration=FADE_DURATION, bounceDuration=0.3),
        comp("CircleCollider2D", radius=COLLIDER_RADIUS),
        comp("Animator", controller="Animations/Token"),
    ], children=[
        obj("Root", children=[
            obj("Highlight", [comp("SpriteRenderer", **highlight)], scale=HIGHLIGHT_SCALE),
            obj("Sprite", [comp("SpriteRenderer", **sprite)], scale=TOKEN_SCALE),
        ]),
        obj("Line", [comp("LineRenderer", width=LINE_WIDTH, sortingOrder=LINE_ORDER)]),
    ])]}


def token_animations():
    """Bounce when a token joins a chain; shrink and fade when it reaches the picture."""
    return {
        "parameters": [{"name": "Bounce", "type": "Trigger"}, {"name": "FadeOut", "type": "Bool"}],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle"},
            {"name": "Bounce", "duration": 0.3, "next": "Idle", "tracks": [
                {"target": "Root", "property": "Scale",
                 "curve": curve(key(0, 1), key(0.09, 1.2), key(0.2, 0.95), key(0.3, 1))}]},
            {"name": "Fade", "duration": 0.4, "tracks": [
                {"target": "Root", "property": "Scale", "curve": curve(key(0, 1, 0, -1.5), key(0.4, 0.35))},
                {"target": "Root", "property": "Alpha", "curve": curve(key(0, 1), key(0.15, 0.9), key(0.4, 0))}]},
        ],
        "transitions": [
            {"from": "*", "to": "Fade", "conditions": [{"parameter": "FadeOut", "value": True}]},
            {"from": "Fade", "to": "Idle", "conditions": [{"parameter": "FadeOut", "value": False}]},
            {"from": "*", "to": "Bounce", "conditions": [{"parameter": "Bounce"}]},
        ],
    }
