"""Tools/level-report: plays levels with the bot, both paces and several seeds, in parallel
processes, and writes DIR/index.html and DIR/levels.csv (see Tools/level-report)."""
import argparse
import os
import re
import sys
from concurrent.futures import ThreadPoolExecutor

from . import page, plays, table

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def level_range(text):
    match = re.fullmatch(r"(\d{1,4})(?:-(\d{1,4}))?", text)
    if not match:
        raise argparse.ArgumentTypeError("levels are N or N-M, e.g. 1-30")
    first, last = int(match[1]), int(match[2] or match[1])
    if not 1 <= first <= last:
        raise argparse.ArgumentTypeError("levels run from 1 upwards, the first not after the last")
    return list(range(first, last + 1))


def main(argv=None):
    parser = argparse.ArgumentParser(prog="level-report", description=__doc__.split("\n")[0])
    parser.add_argument("--levels", type=level_range, default=level_range("1-30"), help="N or N-M (default 1-30)")
    parser.add_argument("--seeds", type=int, default=3, choices=range(1, 101), metavar="N", help="seeds a level")
    parser.add_argument("--out", default=os.path.join(REPO, "build", "level-report"), help="folder of the report")
    parser.add_argument("--binary", default=os.path.join(REPO, "build", "linkpaint"), help="the game program")
    parser.add_argument("--resources", default="", help="the game's resources folder (default: the program's)")
    parser.add_argument("--screenshot", default="", help="also a PNG of the page, taken by headless Chromium")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) - 1), help="plays at once")
    args = parser.parse_args(argv)
    if not os.access(args.binary, os.X_OK):
        print(f"level-report: no game program at {args.binary}; build it first", file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)

    wanted = [plays.Play(level, pace, seed) for level in args.levels for pace in plays.PACES
              for seed in range(1, args.seeds + 1)]
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        done = list(pool.map(lambda p: plays.run(args.binary, args.resources, p), wanted))
    rows = [table.row(level, pace, [p for p in done if p.level == level and p.pace == pace])
            for level in args.levels for pace in plays.PACES]
    table.mark_outliers(rows)
    problems = [f"level {p.level}, {p.pace}, seed {p.seed}: {p.problem or 'not completed'}"
                for p in done if p.problem or not p.completed]
    table.write_csv(os.path.join(args.out, "levels.csv"), rows)
    page.write(args.out, rows, args.seeds, problems)
    if args.screenshot:
        page.screenshot(args.out, args.screenshot)
    for line in problems:
        print(f"level-report: {line}", file=sys.stderr)
    print(f"level-report: {len(rows)} rows in {os.path.join(args.out, 'index.html')}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
