#!/usr/bin/env python3
"""The browser build in headless Chromium: the page loads, the game's first frame draws (a
screenshot that is not blank) and frames keep coming without an error; turned to landscape and
back, the game's frame follows the viewport; a finger's drag across
three like tokens makes a chain, and hiding the tab stops its frames and sound and stores the
progress until it is shown; with the bot playing, a
level is completed and the program ends with code 0, and a reload plays the next level from the
progress stored in the browser; without WebGL the page says so; once loaded, the page reloads and
runs with its server gone; the page names a manifest and icons to install it with, and the
server gzips what it sends. Prints the sizes of what a first visit
downloads, the first frame's time and the frame callbacks' times.
  smoke.py [SITE] [--screenshot FILE]"""
import argparse
import gzip
import json
import pathlib
import statistics
import re
import subprocess
import sys
import time
import urllib.request

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from browser import Browser, distinct_colours, pixel, png_pixels  # noqa: E402
from content.raster import decode_png  # noqa: E402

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


def fetch(url, gzipped):
    """The body as sent and the encoding it was sent in."""
    request = urllib.request.Request(url, headers={"Accept-Encoding": "gzip" if gzipped else "identity"})
    with urllib.request.urlopen(request, timeout=30) as reply:
        return reply.read(), reply.headers.get("Content-Encoding")


def first_download(site, url):
    """The failures of the files a first visit downloads (those the offline copy keeps): each comes
    gzipped to a client that accepts it, but the images, and as it is to one that does not.
    Prints the bytes sent."""
    failures = []
    names = re.findall(r"'([^']+)'", (site / "sw.js").read_text().split("FILES = [")[1].split("]")[0])
    sent = plain = 0
    for name in names:
        path = site / ("index.html" if name == "./" else name)
        data = path.read_bytes()
        body, encoding = fetch(url + name, gzipped=True)
        sent += len(body)
        if encoding == "gzip":
            body = gzip.decompress(body)
        elif path.suffix != ".png":
            failures.append(f"{name} came {encoding or 'uncompressed'}, not gzipped")
        if body != data:
            failures.append(f"{name} came with other bytes than the site's")
        if fetch(url + name, gzipped=False) != (data, None):
            failures.append(f"{name} came otherwise than as it is to a client that takes no gzip")
        plain += len(data)
    print(f"first download: {len(names)} files, {plain / 1e6:.2f} MB, {sent / 1e6:.2f} MB sent gzipped")
    return failures


def installable(url):
    """The failures of the page's web app manifest: it parses, runs standalone in portrait, and
    names icons of 192 and 512 pixels, one of them maskable, that are PNGs of those sizes."""
    with Browser() as browser:
        browser.open(url, 540, 960)
        browser.wait_for("frameStats.firstFrame", timeout=60)
        found = browser.send("Page.getAppManifest")
    failures = [f"the manifest: {error['message']}" for error in found.get("errors", [])]
    if not found.get("data"):
        return failures + ["the page links no manifest"]
    manifest = json.loads(found["data"])
    for field, value in (("display", "standalone"), ("orientation", "portrait")):
        if manifest.get(field) != value:
            failures.append(f"the manifest's {field} is {manifest.get(field)}, not {value}")
    icons = manifest.get("icons", [])
    if {icon.get("sizes") for icon in icons} != {"192x192", "512x512"} or \
            not any(icon.get("purpose") == "maskable" for icon in icons):
        failures.append(f"the manifest's icons are {icons}")
    for icon in icons:
        width, height, _, _ = decode_png(fetch(url + icon["src"], gzipped=False)[0])
        if f"{width}x{height}" != icon["sizes"]:
            failures.append(f"{icon['src']} is {width}x{height}, not {icon['sizes']}")
    return failures


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def errors(browser):
    lines = browser.console_lines()
    return [f"the page said: {line}" for line in lines
            if line.startswith(("uncaught", "linkpaint:", "[error]", "[exception]"))]


def first_frames(url, screenshot):
    """The failures of the first frames; prints their timings."""
    with Browser() as browser:
        browser.open(url + "?seed=7", 540, 960)
        first = browser.wait_for("frameStats.firstFrame", timeout=60)
        browser.wait_for(f"frameStats.frames >= {FRAMES} || document.body.dataset.exitCode", timeout=60)
        exit_code = browser.evaluate("document.body.dataset.exitCode || null")
        times = browser.evaluate("frameStats.callbackTimes")
        shot = browser.screenshot()
        failures = errors(browser)
    print(f"first frame: {first / 1000:.2f} s after the page started")
    print(f"frame callbacks: median {statistics.median(times):.2f} ms, p95 {percentile(times, 0.95):.2f} ms "
          f"over {len(times)} frames")
    if screenshot:
        screenshot.write_bytes(shot)
    colours = distinct_colours(shot)
    if colours < 32:
        failures.append(f"the screenshot is blank or nearly so ({colours} colours)")
    if exit_code is not None:
        failures.append(f"the program ended with code {exit_code}")
    return failures


def turned(url):
    """The failures of a page turned from portrait to landscape and back: the game's frame follows
    the viewport's size and goes on drawing."""
    failures = []
    with Browser() as browser:
        browser.open(url + "?seed=7", 540, 960)
        browser.wait_for("frameStats.frames >= 30", timeout=60)
        for width, height in ((960, 540), (540, 960)):
            browser.send("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            size = "[canvas.width, canvas.height]"
            try:
                browser.wait_for(f"{size}.join() === '{width},{height}'", timeout=10)
            except TimeoutError:
                failures.append(f"the page at {width}x{height} draws at {browser.evaluate(size)}")
                continue
            frames = browser.evaluate("frameStats.frames")
            browser.wait_for(f"frameStats.frames >= {frames + 30}", timeout=20)
            colours = distinct_colours(browser.screenshot())
            if colours < 32:
                failures.append(f"the page at {width}x{height} is blank or nearly so ({colours} colours)")
        failures += errors(browser)
    return failures


def play_one_level(browser, url):
    """The trace of a page in which the bot plays one level, once its progress is stored."""
    browser.events.clear()
    browser.send("Page.navigate", {"url": url + "?seed=7&autoplay=1&levels=1&trace=console"})
    exit_code = browser.wait_for("document.body.dataset.exitCode", timeout=240)
    browser.wait_for("document.body.dataset.storedWrites", timeout=30)
    events = [json.loads(line) for line in browser.console_lines() if line.startswith("{")]
    return exit_code, events, errors(browser)


def one_level(url):
    """The failures of a page in which the bot plays one level, and of a reload that goes on from
    the progress stored in the browser."""
    failures = []
    with Browser() as browser:
        browser.open("about:blank", 540, 960)
        for run, level in (("first", 1), ("reloaded", 2)):
            exit_code, events, said = play_one_level(browser, url)
            failures += [f"the {run} run: {problem}" for problem in said]
            if exit_code != "0":
                failures.append(f"the {run} run ended with code {exit_code}")
            if not any(event["event"] == "chain" for event in events):
                failures.append(f"the {run} run's console trace has no chain event")
            started = [event["number"] for event in events if event["event"] == "level_started"]
            completed = [event["number"] for event in events if event["event"] == "level_completed"]
            if started != [level] or completed != [level]:
                failures.append(f"the {run} run started levels {started} and completed {completed}, not {level}")
    return failures


# A browser that refuses the page its storage, as a private window may.
NO_STORAGE = ("IDBFactory.prototype.open = function () {"
              " throw new DOMException('storage is not allowed here', 'SecurityError'); };")


def without_storage(url):
    """The failures of a level played where the browser keeps nothing: the game must play on and
    say so once, however many saves it makes."""
    with Browser() as browser:
        browser.open("about:blank", 540, 960, before=NO_STORAGE)
        browser.send("Page.navigate", {"url": url + "?seed=7&autoplay=1&levels=1&trace=console"})
        exit_code = browser.wait_for("document.body.dataset.exitCode", timeout=240)
        notices = browser.evaluate("document.body.dataset.storageNotices || '0'")
        text = browser.evaluate("document.getElementById('notice').textContent")
        events = [json.loads(line) for line in browser.console_lines() if line.startswith("{")]
        said = errors(browser)
    failures = [f"a problem: {problem}" for problem in said]
    if exit_code != "0":
        failures.append(f"the run ended with code {exit_code}")
    if not any(event["event"] == "level_completed" for event in events):
        failures.append("no level was completed")
    if not any(event["event"] == "save" for event in events):
        failures.append("the run made no save to be refused")
    if notices != "1" or "progress" not in text:
        failures.append(f"the page said {notices} times that it keeps no progress: {text!r}")
    return failures


def without_webgl(url):
    """The failures of the page in a browser without WebGL, which must say so in words."""
    with Browser(extra_flags=["--disable-webgl"]) as browser:
        browser.open(url, 540, 960)
        text = browser.wait_for("!document.getElementById('problem').hidden && "
                                "document.getElementById('problem').textContent", timeout=30)
    return [] if "WebGL" in text else [f"the page without WebGL said: {text}"]


def offline_reload(site):
    """The failures of a reload once the site's server is gone: the offline copy must run it."""
    server, url = serve(site)
    with Browser() as browser:
        try:
            browser.open(url + "?seed=7", 540, 960)
            browser.wait_for("frameStats.firstFrame", timeout=60)
            # The files the offline copy keeps, once its worker is ready (none after half a minute).
            kept = browser.evaluate("Promise.race([new Promise((done) => setTimeout(done, 30000, 0)), "
                                    "navigator.serviceWorker.ready.then(() => caches.keys())"
                                    ".then((names) => names.length && caches.open(names[0]))"
                                    ".then((cache) => cache && cache.keys()).then((files) => files && files.length)])")
        finally:
            server.terminate()
            server.wait()
        if not kept:
            return ["the page kept no offline copy"]
        browser.send("Page.navigate", {"url": url + "?seed=7"})
        try:
            browser.wait_for("frameStats.firstFrame", timeout=60)
        except TimeoutError as error:
            return [f"the offline copy of {kept} files did not run: {error}"]
        return errors(browser)


# The first level's board at 540x960: six by six cells, from the centre of the first.
BOARD, CELL = (97, 475), 69


def like_three(shot):
    """The centres of three cells side by side in a row whose tokens have one colour, or None."""
    image = png_pixels(shot)

    def colour(column, row):
        # Left of the face, where each token shape shows its own colour.
        return pixel(image, BOARD[0] + CELL * column - 12, BOARD[1] + CELL * row + 8)

    def alike(a, b):
        return sum(abs(p - q) for p, q in zip(a, b)) < 60

    for row in range(6):
        for column in range(4):
            cells = [colour(column + i, row) for i in range(3)]
            if alike(cells[0], cells[1]) and alike(cells[1], cells[2]):
                return [(BOARD[0] + CELL * (column + i), BOARD[1] + CELL * row) for i in range(3)]
    return None


# What a browser does when its tab is hidden or shown, as the page sees it.
VISIBILITY = ("Object.defineProperty(document, 'visibilityState', {{value: '{0}', configurable: true}}); "
              "Object.defineProperty(document, 'hidden', {{value: {1}, configurable: true}}); "
              "document.dispatchEvent(new Event('visibilitychange'))")
SOUND = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"


def hidden_tab(browser):
    """The failures of hiding a tab in play and showing it again: the frames stop, the progress is
    stored and the sound stops while hidden; frames and sound come back when shown."""
    failures = []
    writes = int(browser.evaluate("document.body.dataset.storedWrites || 0"))
    sound = browser.evaluate(SOUND)
    if sound != "running":
        failures.append(f"the sound is {sound} after a touch, not running")
    browser.evaluate(VISIBILITY.format("hidden", "true"))
    hidden_at = browser.evaluate("frameStats.frames")
    time.sleep(1)
    frames = browser.evaluate("frameStats.frames") - hidden_at
    if frames > 1:
        failures.append(f"a hidden tab drew {frames} frames in a second")
    try:
        browser.wait_for(f"Number(document.body.dataset.storedWrites || 0) > {writes}", timeout=10)
    except TimeoutError:
        failures.append("hiding the tab stored no progress")
    if sound == "running" and browser.evaluate(SOUND) != "suspended":
        failures.append(f"the sound of a hidden tab is {browser.evaluate(SOUND)}, not suspended")
    browser.evaluate(VISIBILITY.format("visible", "false"))
    try:
        browser.wait_for(f"frameStats.frames >= {hidden_at + frames + 30}", timeout=20)
    except TimeoutError:
        failures.append("the frames did not come back when the tab was shown")
    if sound == "running":
        try:
            browser.wait_for(f"({SOUND}) === 'running'", timeout=5)
        except TimeoutError:
            failures.append(f"the sound of a tab shown again is {browser.evaluate(SOUND)}, not running")
    return failures


def touch_drag(url):
    """The failures of a finger's drag across three like tokens of the first level, and of hiding
    the tab in play."""
    with Browser() as browser:
        browser.open(url + "?seed=7&trace=console", 540, 960, mobile=True)
        browser.wait_for("frameStats.frames >= 30", timeout=60)
        browser.touch("touchStart", 270, 600)  # the start panel's Play
        time.sleep(0.1)
        browser.touch("touchEnd")
        browser.wait_for("frameStats.frames >= 120", timeout=60)
        time.sleep(1)  # the board's tokens settle
        cells = like_three(browser.screenshot())
        if cells is None:
            return ["the first level's board shows no three like tokens side by side"]
        browser.drag(cells)
        time.sleep(0.5)
        events = [json.loads(line) for line in browser.console_lines() if line.startswith("{")]
        failures = hidden_tab(browser)
        failures += errors(browser)
    chains = [event for event in events if event["event"] == "chain"]
    if [chain["length"] for chain in chains] != [3]:
        failures.append(f"a drag across {cells} made the chains {chains}, not one of three")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("site", nargs="?", default=ROOT / "build-web" / "site", type=pathlib.Path)
    parser.add_argument("--screenshot", type=pathlib.Path, help="keep the first frames' screenshot here")
    args = parser.parse_args()

    for line in sizes(args.site):
        print(line)
    server, url = serve(args.site)
    try:
        checks = {"first frames": first_frames(url, args.screenshot),
                  "a page turned to landscape and back": turned(url),
                  "a level by the bot, then the next after a reload": one_level(url),
                  "a touch drag across three like tokens, then a hidden tab": touch_drag(url),
                  "a readable page without WebGL": without_webgl(url),
                  "a level played where the browser keeps nothing": without_storage(url),
                  "a first download gzipped": first_download(args.site, url),
                  "an installable page": installable(url)}
    finally:
        server.terminate()
        server.wait()
    checks["a reload without a connection"] = offline_reload(args.site)
    for name, failures in checks.items():
        for failure in failures:
            print(f"FAILED: {name}: {failure}")
    failed = sum(1 for failures in checks.values() if failures)
    print(f"{len(checks) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
