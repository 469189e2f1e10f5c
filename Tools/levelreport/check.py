"""Checks a report's CSV as the test suite reads it: the columns, a row for every level asked for
and each bot pace, and plausible values (every play completed, time, chains and tokens above 0).

    python3 -m levelreport.check DIR/levels.csv 1-3
"""
import csv
import sys

from .__main__ import level_range
from .plays import PACES

REQUIRED = ["level", "mode", "seeds", "seconds", "chains", "mean_chain", "tokens"]


def problems(path, levels):
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.DictReader(f)
        found = [c for c in REQUIRED if c not in (reader.fieldnames or [])]
        if found:
            return [f"no column {', '.join(found)}"]
        rows = list(reader)
    wrong = []
    keys = [(int(r["level"]), r["mode"]) for r in rows]
    if keys != [(level, pace) for level in levels for pace in PACES]:
        wrong.append(f"rows are {keys}")
    for r in rows:
        where = f"level {r['level']} {r['mode']}"
        if r.get("completed", r["seeds"]) != r["seeds"]:
            wrong.append(f"{where}: {r['completed']} of {r['seeds']} plays completed")
        for column in ["seconds", "chains", "mean_chain", "tokens"]:
            if not float(r[column]) > 0:
                wrong.append(f"{where}: {column} is {r[column]}")
        if float(r["mean_chain"]) < 3:
            wrong.append(f"{where}: mean chain {r['mean_chain']} is below the shortest chain")
    return wrong


if __name__ == "__main__":
    found = problems(sys.argv[1], level_range(sys.argv[2]))
    for line in found:
        print(f"levels.csv: {line}", file=sys.stderr)
    print(f"levels.csv: {'bad' if found else 'plausible'}")
    sys.exit(1 if found else 0)
