"""The content check with a designer's boards and levels: what the builder writes passes as it is,
a rebuild keeps it, and a board the check cannot read stops it without losing the file."""
import os
import shutil
import tempfile
import unittest

from . import build, jsonfmt

BOARD = {"width": 2, "height": 2, "possibleTokens": ["Tokens/Red"], "cells": [
    {"token": "Tokens/Red", "position": {"x": 0, "y": 0}}, {"token": None, "position": {"x": 0, "y": 1}},
    {"token": None, "position": {"x": 1, "y": 0}}, {"token": "Tokens/Red", "position": {"x": 1, "y": 1}}]}


class DesignerContent(unittest.TestCase):
    def setUp(self):
        self.root = os.path.join(tempfile.mkdtemp(), "Resources")
        self.addCleanup(shutil.rmtree, os.path.dirname(self.root))
        shutil.copytree(build.ROOT, self.root)

    def write(self, path, text):
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
            f.write(text)

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def check(self):
        return build.main(["--check", "--root", self.root])

    def test_a_placed_designer_board_is_up_to_date_and_survives_a_rebuild(self):
        self.write("Boards/Corner Pair.json", jsonfmt.text(BOARD))
        level = jsonfmt.text({"number": 3, "board": "Boards/Corner Pair", "attempts": 0})
        self.write("Levels/Level 3.json", level)
        self.assertEqual(self.check(), 0)
        self.assertEqual(build.main(["--root", self.root]), 0)
        self.assertEqual(self.read("Levels/Level 3.json"), level)
        self.assertEqual(self.read("Boards/Corner Pair.json"), jsonfmt.text(BOARD))

    def test_a_level_whose_board_is_gone_or_unsafe_goes_back_to_its_own(self):
        for board in ["Boards/Gone", "Boards/../Levels/Level 1", "Tokens/Red"]:
            with self.subTest(board=board):
                self.write("Levels/Level 2.json", jsonfmt.text({"number": 2, "board": board, "attempts": 0}))
                self.assertEqual(self.check(), 1)
                build.main(["--root", self.root])
                self.assertIn('"board": "Boards/Board 2"', self.read("Levels/Level 2.json"))

    def test_a_board_it_cannot_read_stops_the_check_and_is_kept(self):
        for text in ["{not json", "[1, 2]", '{"width": 2}', "x" * (build.MAX_RECORD_BYTES + 1), "[" * 100000]:
            with self.subTest(text=text[:20]):
                self.write("Boards/Broken.json", text)
                self.assertEqual(build.main(["--root", self.root]), 1)
                self.assertEqual(self.read("Boards/Broken.json"), text)


if __name__ == "__main__":
    unittest.main()
