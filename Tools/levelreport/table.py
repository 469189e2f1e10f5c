"""The plays of each level and pace, summed up as one row; the CSV; the levels that stand out."""
import csv
import statistics

COLUMNS = ["level", "mode", "seeds", "completed", "seconds", "chains", "mean_chain", "tokens", "longest_wait",
           "reshuffles", "stands_out"]
# A level stands out when its time is this far (as a ratio) from the median of its 2 x NEIGHBOURS
# nearest levels (fewer at the ends of the list): a median, so one odd level does not mark its
# neighbours too.
STANDS_OUT = 1.5
NEIGHBOURS = 2


def row(level, pace, plays):
    done = [p for p in plays if p.completed]
    mean = (lambda values: statistics.fmean(values) if values else 0.0)
    chains = [len(p.chains) for p in done]
    tokens = [sum(p.chains) for p in done]
    return {
        "level": level, "mode": pace, "seeds": len(plays), "completed": len(done),
        "seconds": round(mean([p.seconds for p in done]), 2),
        "chains": round(mean(chains), 2),
        "mean_chain": round(sum(tokens) / sum(chains), 2) if sum(chains) else 0.0,
        "tokens": round(mean(tokens), 2),
        "longest_wait": round(max((p.longest_wait for p in done), default=0.0), 2),
        "reshuffles": round(mean([p.reshuffles for p in done]), 2),
        "stands_out": "",
    }


def mark_outliers(rows):
    """Marks, per mode, the levels whose time is far above or below their neighbours'."""
    for pace in sorted({r["mode"] for r in rows}):
        line = [r for r in rows if r["mode"] == pace and r["completed"]]
        for i, r in enumerate(line):
            nearest = sorted((j for j in range(len(line)) if j != i), key=lambda j: (abs(j - i), j))
            near = [line[j]["seconds"] for j in nearest[:2 * NEIGHBOURS]]
            if not near or r["seconds"] <= 0 or statistics.median(near) <= 0:
                continue
            ratio = r["seconds"] / statistics.median(near)
            if ratio >= STANDS_OUT:
                r["stands_out"] = "slower"
            elif ratio <= 1 / STANDS_OUT:
                r["stands_out"] = "quicker"


def write_csv(path, rows):
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
