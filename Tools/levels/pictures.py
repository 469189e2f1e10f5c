"""The level pictures (Prefabs/Levels/Level <n>) from the art's manifest
Sprites/Pictures/pictures.json, with the health of every element.

Health is the number of collected tokens (fill amount 1 each) an element takes. A level's total
grows from about 60 tokens at level 1, about a minute of play at a chain of five or so every four
seconds, to about 150 at level 30 (some three minutes); each element gets a share that grows with its size, so a big
wall takes longer than a small window.
"""
import math

from .objects import comp, curve, key, obj

ELEMENT_ORDER_BASE = 10  # draw order of the element filled first; later ones draw above it
FILL_EFFECT_ORDER = 40
FIRST_LEVEL_TOKENS = 60
TOKENS_PER_LEVEL = 3
MIN_ELEMENT_HEALTH = 8


def level_total(number):
    return round(FIRST_LEVEL_TOKENS + TOKENS_PER_LEVEL * (number - 1))


def healths(number, elements):
    """Health per element: a share of the level's total by the square root of its area, in steps of
    one token, never below MIN_ELEMENT_HEALTH."""
    weights = [math.sqrt(e["bounds"]["width"] * e["bounds"]["height"]) for e in elements]
    total = level_total(number)
    shares = [max(MIN_ELEMENT_HEALTH, round(total * w / sum(weights))) for w in weights]
    return shares


def world(canvas, x, y, ppu):
    """Canvas pixels (origin top left, y down) to world units from the canvas centre (y up)."""
    return round((x - canvas["width"] / 2) / ppu, 4), round((canvas["height"] / 2 - y) / ppu, 4)


def prefab(entry, manifest, fill_sound):
    number = entry["level"]
    name = f"Level {number}"
    canvas = entry.get("canvas", manifest["canvas"])
    ppu = manifest["pixelsPerUnit"]
    elements = sorted(entry["elements"], key=lambda e: e["order"])
    children = []
    for element, health in zip(elements, healths(number, elements)):
        b = element["bounds"]
        # Root sits at the middle of the artwork, so the reveal pops and the wiggle turn about it.
        cx, cy = world(canvas, b["x"] + b["width"] / 2, b["y"] + b["height"] / 2, ppu)
        hit = element["hitPoint"]
        children.append(obj(element["name"], components=[
            comp("LevelElement", animate=True, revealDuration=0.45, maxHealth=health, order=element["order"]),
            comp("Animator", controller="Animations/Element"),
        ], children=[
            obj("Root", position=(cx, cy), children=[
                obj("Art", [comp("SpriteRenderer", sprite=element["sprite"], material="Materials/Picture Fill",
                                 sortingOrder=ELEMENT_ORDER_BASE + element["order"])],
                    position=(round(-cx, 4), round(-cy, 4))),
            ]),
            obj("hitPoint", position=(hit["x"], hit["y"])),
        ]))
    children.append(obj("Fill Effect", [comp(
        "ParticleEffect", sprite="Sprites/Tokens/Puff", count=9, lifetime=0.5, minSpeed=0.9, maxSpeed=2.2,
        startSize=0.42, sizeOverLife=curve(key(0, 0.5), key(0.3, 1), key(1, 0.15)),
        colorOverLife={"mode": "Blend",
                       "colorKeys": [{"color": {"r": 1, "g": 1, "b": 1, "a": 1}, "time": 0},
                                     {"color": {"r": 1, "g": 0.93, "b": 0.62, "a": 1}, "time": 1}],
                       "alphaKeys": [{"alpha": 0.95, "time": 0}, {"alpha": 0.8, "time": 0.5}, {"alpha": 0, "time": 1}]},
        gravity=1.5, sortingOrder=FILL_EFFECT_ORDER)]))
    return {"objects": [obj(name, components=[
        comp("LevelView", fillEffect=f"{name}/Fill Effect", fillSound=fill_sound),
        comp("AudioSource"),
    ], children=children)]}


def element_animations():
    """Appear: the revealed element pops in. Celebrate: the finished picture wiggles and bobs."""
    return {
        "parameters": [{"name": "Appear", "type": "Trigger"}, {"name": "Celebrate", "type": "Trigger"}],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle"},
            {"name": "Appear", "duration": 0.45, "next": "Idle", "tracks": [
                {"target": "Root", "property": "Scale",
                 "curve": curve(key(0, 0.7), key(0.16, 1.14), key(0.3, 0.96), key(0.45, 1))}]},
            {"name": "Celebrate", "duration": 1.6, "next": "Idle", "tracks": [
                {"target": "Root", "property": "Rotation",
                 "curve": curve(key(0, 0), key(0.2, 5), key(0.45, -5), key(0.7, 4), key(0.95, -3), key(1.2, 1.5),
                                key(1.6, 0))},
                {"target": "Root", "property": "Scale",
                 "curve": curve(key(0, 1), key(0.25, 1.08), key(0.55, 0.98), key(0.85, 1.06), key(1.2, 0.99),
                                key(1.6, 1))}]},
        ],
        "transitions": [
            {"from": "*", "to": "Appear", "conditions": [{"parameter": "Appear"}]},
            {"from": "*", "to": "Celebrate", "conditions": [{"parameter": "Celebrate"}]},
        ],
    }


def fill_material():
    """The picture-fill look: 1 is the pale untouched silhouette, 0 full colour. Every element
    takes its own copy."""
    return {"effect": "Sprites/Fade", "floats": {"_FadeAmount": 1}}
