"""The report page: a chart of time and one of chains against the level number, one line per bot
pace, drawn by matplotlib, and the table, with the levels that stand out marked."""
import html
import os
import shutil
import subprocess
import tempfile

import matplotlib

matplotlib.use("Agg")  # files only, no display
import matplotlib.pyplot as plt  # noqa: E402
from matplotlib.ticker import MaxNLocator  # noqa: E402

from .table import COLUMNS  # noqa: E402

CHARTS = [("seconds", "Time to complete (s)", "time.png"), ("chains", "Chains", "chains.png")]

STYLE = """body{font-family:sans-serif;margin:24px;color:#332f4d}table{border-collapse:collapse}
td,th{padding:4px 10px;border-bottom:1px solid #ddd;text-align:right}tr.out{background:#ffe9c7}
.charts img{width:480px;margin-right:16px}"""


def chart(rows, column, title, path):
    figure, axes = plt.subplots(figsize=(6, 3.2), dpi=100)
    for pace in sorted({r["mode"] for r in rows}):
        line = [r for r in rows if r["mode"] == pace and r["completed"]]
        axes.plot([r["level"] for r in line], [r[column] for r in line], marker="o", label=pace)
        out = [r for r in line if r["stands_out"]]
        axes.scatter([r["level"] for r in out], [r[column] for r in out], s=120, facecolors="none",
                     edgecolors="#d9480f", zorder=3)
    axes.set_xlabel("Level")
    axes.xaxis.set_major_locator(MaxNLocator(integer=True))
    axes.set_title(title)
    axes.grid(alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(path)
    plt.close(figure)


def write(out_dir, rows, seeds, problems):
    for column, title, name in CHARTS:
        chart(rows, column, title, os.path.join(out_dir, name))
    head = "".join(f"<th>{html.escape(c)}</th>" for c in COLUMNS)
    body = "".join(
        f"<tr{' class=out' if r['stands_out'] else ''}>" + "".join(f"<td>{html.escape(str(r[c]))}</td>" for c in COLUMNS)
        + "</tr>" for r in rows)
    notes = "".join(f"<li>{html.escape(p)}</li>" for p in problems)
    page = (f"<!doctype html><html><head><meta charset=utf-8><title>Level report</title><style>{STYLE}</style>"
            f"</head><body><h1>Level report</h1><p>Each level played by the bot at two paces, {seeds} seed(s) "
            "each: <b>quick</b> (the best chain at once, as --autoplay plays) and <b>human</b> (a person's "
            "reaction, about 4 tokens a second, the chain in plain view). Times are game seconds from the "
            "level's start to its completion. Marked rows stand out from their neighbours.</p>"
            "<div class=charts>" + "".join(f"<img src='{name}' alt='{html.escape(title)}'>" for _, title, name in CHARTS)
            + f"</div><table><tr>{head}</tr>{body}</table>"
            + (f"<h2>Problems</h2><ul>{notes}</ul>" if notes else "") + "</body></html>\n")
    with open(os.path.join(out_dir, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def screenshot(out_dir, png, width=1100, height=1400):
    """The page as headless Chromium shows it ($CHROMIUM, else chromium on PATH), into png."""
    browser = os.environ.get("CHROMIUM") or shutil.which("chromium")
    if not browser:
        raise RuntimeError("no chromium to take the screenshot with (set CHROMIUM)")
    page = "file://" + os.path.abspath(os.path.join(out_dir, "index.html"))
    with tempfile.TemporaryDirectory(prefix="level-report-browser-") as profile:
        subprocess.run([browser, "--headless", "--disable-gpu", "--no-sandbox", "--hide-scrollbars",
                        f"--user-data-dir={profile}", f"--window-size={width},{height}",
                        f"--screenshot={os.path.abspath(png)}", page],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
