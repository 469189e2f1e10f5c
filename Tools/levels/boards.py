"""The board layouts of the thirty levels, drawn as text, top row first:
    o  a token of a random kind      #  a stone      .  a hole (no token)

Every column must stay as drawn while it is played: from the bottom up, stones and holes, then
the column's tokens, standing on the bottom or directly on a stone, then holes to the top. A token
below a stone or above a hole would drain or fall away: collected tokens are replaced at the top
of their column, so holes under tokens would move up and a token under a stone could never be
refilled. check() refuses such a layout.
"""

BOARDS = [
    # 1-5: four kinds, no stones; the first holes come at the top.
    ["oooooo"] * 6,
    ["ooooo"] * 5,
    ["oooooo"] * 7,
    ["ooooooo"] * 7,
    ["..ooo..",
     ".ooooo."] + ["ooooooo"] * 5,
    # 6-10: five kinds; the first stones.
    ["oooooo"] * 6,
    ["ooooooo"] * 6 + ["#ooooo#"],
    ["ooooooo"] * 8,
    ["oo....oo",
     "ooo..ooo"] + ["oooooooo"] * 5,
    ["oooooo"] * 3 + ["oo##oo", "oo..oo", "oo..oo"],
    # 11-15
    ["ooooooo"] * 4 + ["ooo#ooo"] * 3,
    ["oooooooo"] * 8,
    ["...o...",
     "..ooo..",
     ".ooooo."] + ["ooooooo"] * 3 + ["#ooooo#"],
    ["oooooooo"] * 4 + ["o##oo##o", "o..oo..o", "o..oo..o"],
    ["oooooo"] * 4 + ["#oooo#"] + [".oooo."] * 3,
    # 16-20
    [".oo..oo."] + ["oooooooo"] * 5 + ["#oooooo#", ".oooooo."],
    ["ooooooo"] * 5 + ["#ooooo#", "##ooo##"],
    ["oooooooo"] * 4 + ["ooo##ooo", "ooo..ooo", "ooo..ooo"],
    ["...o...",
     "..ooo..",
     ".ooooo."] + ["ooooooo"] * 5,
    ["oooooooo"] * 7 + ["o#oooo#o"],
    # 21-25
    ["oooooo"] * 6,
    ["oooooooo"] * 5 + ["##oooo##", "..oooo..", "..oooo.."],
    ["ooooooo"] * 3 + ["#ooooo#", ".#ooo#.", "..#o#..", "...#..."],
    ["oooooooo"] * 4 + ["#oooooo#", ".#oooo#.", "..#oo#..", "...##..."],
    ["ooooooo"] * 5 + ["o#ooo#o"] * 3,
    # 26-30
    [".oooooo."] + ["oooooooo"] * 5 + ["#o#oo#o#"],
    ["oooooooo"] * 8,
    ["o.o.o.o."] + ["oooooooo"] * 4 + ["ooo##ooo", "ooo..ooo", "ooo..ooo"],
    [".oooooo."] + ["oooooooo"] * 3 + ["#oooooo#", ".#oooo#.", "..#oo#..", "...##..."],
    ["oooooooo"] * 5 + ["o##oo##o", "o..oo..o", "o..oo..o"],
]

TOKEN, STONE, HOLE = "o", "#", "."


def size(rows):
    return len(rows[0]), len(rows)


def cell(rows, x, y):
    """The mark at column x, row y (row 0 at the bottom)."""
    return rows[len(rows) - 1 - y][x]


def check(number, rows):
    width, height = size(rows)
    if not (5 <= width <= 8 and 5 <= height <= 8):
        raise ValueError(f"board {number}: {width}x{height} is outside 5x5 to 8x8")
    for row in rows:
        if len(row) != width or set(row) - {TOKEN, STONE, HOLE}:
            raise ValueError(f"board {number}: row {row!r} is not {width} marks of 'o', '#' and '.'")
    for x in range(width):
        column = "".join(cell(rows, x, y) for y in range(height))
        first = column.find(TOKEN)
        if first < 0:
            continue
        tokens_end = first
        while tokens_end < height and column[tokens_end] == TOKEN:
            tokens_end += 1
        if first > 0 and column[first - 1] != STONE:
            raise ValueError(f"board {number}: column {x} has tokens over a hole")
        if set(column[tokens_end:]) - {HOLE}:
            raise ValueError(f"board {number}: column {x} has a stone or a gap above its tokens")
    if movable(rows) < 20:
        raise ValueError(f"board {number}: fewer than 20 tokens")


def movable(rows):
    return sum(row.count(TOKEN) for row in rows)


def largest_group(kinds, width, height):
    """The largest group of touching (diagonals too) tokens of one kind; 3 or more is a chain."""
    seen = set()
    best = 0
    for start, kind in kinds.items():
        if start in seen:
            continue
        seen.add(start)
        stack, count = [start], 0
        while stack:
            x, y = stack.pop()
            count += 1
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n not in seen and kinds.get(n) == kind:
                        seen.add(n)
                        stack.append(n)
        best = max(best, count)
    return best
