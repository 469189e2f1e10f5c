"""The game's content as data: token kinds and their templates, the board layouts, the levels and
their picture templates, the tuning record and the game scene (see Tools/build-levels)."""
