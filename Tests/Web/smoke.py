#!/usr/bin/env python3
"""The browser build in headless Chromium: the page loads, the game's first frame draws (a
screenshot that is not blank) and frames keep coming without an error. Prints the sizes of what a
first visit downloads, the first frame's time and the frame callbacks' times.
  smoke.py [SITE] [--screenshot FILE]"""
import argparse
import gzip
import pathlib
import statistics
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from browser import Browser, distinct_colours  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
FRAMES = 240  # two seconds of frames at 120 per second, four at 60


def serve(site):
    server = subprocess.Popen([sys.executable, str(ROOT / "scripts" / "serve-web"), str(site), "--port", "0"],
                              stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if not line.startswith("serving"):
        server.kill()
        raise RuntimeError("scripts/serve-web did not start")
    return server, line.split(" at ")[1].strip()


def sizes(site):
    lines = []
    for name in ("linkpaint.wasm", "linkpaint.data", "linkpaint.js"):
        data = (site / name).read_bytes()
        lines.append(f"{name}: {len(data) / 1e6:.2f} MB ({len(gzip.compress(data, 9)) / 1e6:.2f} MB gzipped)")
    return lines


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", nargs="?", default=ROOT / "build-web" / "site", type=pathlib.Path)
    parser.add_argument("--screenshot", type=pathlib.Path, help="keep the first frames' screenshot here")
    args = parser.parse_args()

    server, url = serve(args.site)
    failures = []
    try:
        with Browser() as browser:
            browser.open(url + "?seed=7", 540, 960)
            first = browser.wait_for("typeof frameStats !== 'undefined' && frameStats.firstFrame", timeout=60)
            browser.wait_for(f"frameStats.frames >= {FRAMES} || document.body.dataset.exitCode", timeout=60)
            exit_code = browser.evaluate("document.body.dataset.exitCode || null")
            times = browser.evaluate("frameStats.callbackTimes")
            shot = browser.screenshot()
            lines = browser.console_lines()
    finally:
        server.terminate()
        server.wait()

    if args.screenshot:
        args.screenshot.write_bytes(shot)
    colours = distinct_colours(shot)
    if colours < 32:
        failures.append(f"the screenshot is blank or nearly so ({colours} colours)")
    if exit_code is not None:
        failures.append(f"the program ended with code {exit_code}")
    errors = [line for line in lines if line.startswith(("uncaught", "linkpaint:", "[error]", "[exception]"))]
    failures += [f"the page said: {line}" for line in errors]

    for line in sizes(args.site):
        print(line)
    print(f"first frame: {first / 1000:.2f} s after the page started")
    print(f"frame callbacks: median {statistics.median(times):.2f} ms, p95 {percentile(times, 0.95):.2f} ms "
          f"over {len(times)} frames")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
