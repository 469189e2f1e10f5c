"""The thirty level pictures, in level order. Each draws its elements in fill order on the
1024 x 768 canvas (y down); early levels have fewer elements than later ones.

The drawings live in one module per kind of picture (scenes_nature, scenes_animals, scenes_travel,
scenes_buildings, scenes_things), and scene_kit holds what they share: importing them enters each
picture in the registry."""
from . import scenes_animals, scenes_buildings, scenes_nature, scenes_things, scenes_travel  # noqa: F401
from .scene_kit import drawings

# Level order: fewer elements first; every level from 10 on may come back in the shuffle.
LEVELS = ["Sunny Day", "Mushroom", "Ice Cream", "Flower Pot", "Kite", "Hot-Air Balloon", "Butterfly", "Whale",
          "Windmill", "Pumpkins", "Fish", "Car", "Boat", "Umbrella", "Cat", "Lighthouse", "Sailboat", "Cake",
          "Rocket", "Palm Island", "Train", "Cactus", "Bird House", "Apple Tree", "Lantern", "Bicycle", "Castle",
          "House", "Snowman", "Teapot"]

SCENES = [(name, drawings[name]) for name in LEVELS]  # (name, draw) in level order
assert len(SCENES) == len(drawings), "every picture has a place in the level order"
