"""Headless Chromium driven over its devtools pipe: pages, script, console lines and screenshots,
with nothing but Python's standard library."""
import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "Tools"))
from content.raster import decode_png  # noqa: E402


def find_chromium():
    """The browser named by $CHROMIUM, else the first chromium on PATH."""
    for name in (os.environ.get("CHROMIUM"), "chromium", "chromium-browser", "google-chrome"):
        if name and shutil.which(name):
            return shutil.which(name)
    raise RuntimeError("no chromium found on PATH (or set CHROMIUM); scripts/test-web installs it")


class Browser:
    """One headless Chromium with a fresh profile, ended on close."""

    def __init__(self, width=540, height=960, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="linkpaint-chromium-")
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--mute-audio", f"--user-data-dir={self.profile}", f"--window-size={width},{height}",
                 "--remote-debugging-pipe", *extra_flags, "about:blank"]
        # Chromium refuses to start as root with its sandbox on; other users keep it.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")
        to_browser, self.commands = os.pipe()
        self.replies, from_browser = os.pipe()
        self.process = subprocess.Popen(
            ["sh", "-c", f'exec "$0" "$@" 3<&{to_browser} 4>&{from_browser}', find_chromium(), *flags],
            pass_fds=(to_browser, from_browser), stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser)
        os.close(from_browser)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.send("Browser.close", session=False)
        except (OSError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self.commands)
        os.close(self.replies)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer in time")
            chunk = os.read(self.replies, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser closed its devtools pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=True, timeout=60):
        """Sends a command (to the page's session unless session=False) and returns its result."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def open(self, url, width, height, scale=1, mobile=False, before=None):
        """A new page at the size (in CSS pixels, at `scale` device pixels each), showing url; the
        script `before` runs in every document of the page ahead of the document's own."""
        target = self.send("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True},
                                 session=False)["sessionId"]
        self.send("Runtime.enable")
        self.send("Page.enable")
        self.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        if mobile:
            self.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
        if before:
            self.send("Page.addScriptToEvaluateOnNewDocument", {"source": before})
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression):
        """The expression's value; a promise is waited for."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True})
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout):
        """Polls the page until expression is truthy; returns its value. An expression that throws
        (the page has not got that far) counts as false."""
        deadline = time.monotonic() + timeout
        problem = ""
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
                if value:
                    return value
            except RuntimeError as error:
                problem = f" (last: {error})"
            time.sleep(0.05)
        raise TimeoutError(f"the page never had {expression} within {timeout} s{problem}")

    def console_lines(self):
        """What the page has logged so far, a line each, uncaught exceptions included."""
        self.evaluate("0")  # takes in the events sent since the last command
        lines = []
        for event in self.events:
            if event["method"] == "Runtime.consoleAPICalled":
                args = event["params"]["args"]
                lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif event["method"] == "Runtime.exceptionThrown":
                details = event["params"]["exceptionDetails"]
                lines.append("uncaught: " + details.get("exception", {}).get("description", details.get("text", "")))
        return lines

    def touch(self, kind, x=0, y=0):
        """One finger: touchStart, touchMove or touchEnd at (x, y) in CSS pixels."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.send("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def drag(self, points, step=10, pause=0.03, hold=0.1):
        """A finger pressed at the first point, moved through the others and lifted at the last;
        it rests for `hold` seconds where it lands and before it lifts, a few frames at any rate."""
        self.touch("touchStart", *points[0])
        time.sleep(hold)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            count = max(1, int(max(abs(x1 - x0), abs(y1 - y0)) / step))
            for i in range(1, count + 1):
                time.sleep(pause)
                self.touch("touchMove", x0 + (x1 - x0) * i / count, y0 + (y1 - y0) * i / count)
        time.sleep(hold)
        self.touch("touchEnd")

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.send("Page.captureScreenshot", {"format": "png"})["data"])


def png_pixels(data):
    """(width, height, rows of bytes, bytes per pixel) of a screenshot."""
    return decode_png(data)


def pixel(image, x, y):
    """The (red, green, blue) of a pixel of an image that png_pixels decoded."""
    width, height, rows, channels = image
    return tuple(rows[y][x * channels:x * channels + 3])


def distinct_colours(data, step=4):
    """How many colours a PNG holds, looking at every step-th pixel of every step-th row."""
    width, height, rows, channels = png_pixels(data)
    seen = set()
    for row in rows[::step]:
        for x in range(0, width * channels, channels * step):
            seen.add(row[x:x + 3])
    return len(seen)
