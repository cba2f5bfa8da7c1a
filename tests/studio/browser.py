"""What the studio's browser tests and benchmark share: a demo game folder, the studio started on
it, and a headless Chromium driven by Selenium (Debian's chromium, chromium-driver and
python3-selenium)."""
import atexit
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

# What a suite makes in temporary folders (demo game folders, Chromium's profiles, stub browsers)
# lies in one folder of its own, removed when the suite ends, however its tests ended.
# Others may pass through it, as through the temporary folder itself, to a shared folder of a test's.
tempfile.tempdir = tempfile.mkdtemp(prefix="paletas-tests-")
os.chmod(tempfile.tempdir, 0o711)
atexit.register(shutil.rmtree, tempfile.tempdir, True)
# The studios' private folder (the claim of a running studio, the packs that cannot stand beside
# FILE) lies there too, not in the home folder of the user the tests run as.
STATE_HOME = os.path.join(tempfile.tempdir, "state")
os.environ["XDG_STATE_HOME"] = STATE_HOME

# How long a test waits for what it waits for (a page ready, an answer, a redraw) before it fails:
# far past what any takes, so that a loaded machine is slower, never red.
DEADLINE = 60

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOL = os.environ.get("PALETAS_EXE", os.path.join(ROOT, "build", "native", "src", "paletas"))


def pack_time(path):
    """When the pack at `path` was last written, as the studio says it."""
    return time.strftime("%Y-%m-%d %H:%M", time.localtime(os.stat(path).st_mtime))


def offered_line(teams, path, shown=None):
    """What a studio says of a pack an earlier run left at `path`, on starting."""
    return (f"Unsaved changes of {teams} team{'s' if teams != 1 else ''} that a run left at "
            f"{pack_time(path)} are kept in {shown or os.path.basename(path)}: the page offers to "
            "bring them back")


def tool(*arguments, check=True):
    return subprocess.run([TOOL, *arguments], check=check, capture_output=True, text=True)


class Studio:
    """The studio serving `folder` (a fresh demo folder when None); stopped with stop(). With
    `browser`, the program that opens the page (PALETAS_BROWSER); without, --no-open. `arguments`
    go after FILE ("--port", "8123")."""

    def __init__(self, folder=None, browser=None, arguments=()):
        self.folder = folder or tempfile.mkdtemp(prefix="paletas-studio-")
        if folder is None:
            tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")
        with open(self.file, "rb") as f:
            self.original = f.read()
        # Started in the game's folder, as a modder starts it there.
        env = dict(os.environ, PALETAS_BROWSER=browser) if browser else None
        self.process = subprocess.Popen([TOOL, "studio", "tizal.1", *arguments] + ([] if browser else ["--no-open"]),
                                        cwd=self.folder, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        assert line.startswith("Studio: http://127.0.0.1:"), line
        self.url = line.split(" ", 1)[1].strip()
        self.base = self.url.split("/?")[0]
        self.token = self.url.split("token=")[1]

    def api(self, path, body=None, token=True):
        """The studio's answer to a request of this test's own: (status, JSON)."""
        return call(self.base, self.token if token else None, path, body)

    def words(self, team):
        return self.api("/api/state")[1]["teams"][team - 1]["words"]

    def stop(self, keep_folder=False):
        """Stops the studio as Ctrl+C does; returns what it printed after its address (and keeps
        what it said on standard error in `said`)."""
        self.process.send_signal(2)
        out, self.said = self.process.communicate(timeout=20)
        if not keep_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return out

    def kill(self):
        """Ends the studio as the out-of-memory killer does, leaving its folder."""
        self.process.kill()
        self.process.communicate(timeout=20)


def recording_browser(folder):
    """A stand-in for the program that opens the page: it writes the arguments it was given, one a
    line, to the file it returns, and ends."""
    script, record = os.path.join(folder, "browser.sh"), os.path.join(folder, "browser-argv")
    with open(script, "w") as f:
        f.write(f'#!/bin/sh\nprintf "%s\\n" "$0" "$@" > "{record}.part" && mv "{record}.part" "{record}"\n')
    os.chmod(script, 0o755)
    return script, record


def until(check, seconds=DEADLINE, what="the condition"):
    """Polls `check` until it gives a true value, which it returns; fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} did not come within {seconds} s")
        time.sleep(0.02)


def call(base, token, path, body=None):
    """The answer of the studio at `base` to a request of a script's own, signed in with `token`
    unless it is None: (status, JSON)."""
    request = urllib.request.Request(base + path)
    if token:
        request.add_header("Authorization", "Bearer " + token)
    if body is not None:
        request.data = json.dumps(body).encode()
        request.add_header("Content-Type", "application/json")
    try:
        with urllib.request.urlopen(request, timeout=20) as response:
            return response.status, json.loads(response.read() or b"null")
    except urllib.error.HTTPError as error:
        return error.code, json.loads(error.read() or b"null")


class Chromium(webdriver.Chrome):
    """Chromium driven by Selenium, on a profile of its own that goes when the browser does."""

    def __init__(self, profile, **arguments):
        self.profile = profile
        super().__init__(**arguments)

    def quit(self):
        try:
            super().quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def chromium(language="en-US"):
    options = Options()
    profile = tempfile.mkdtemp(prefix="paletas-chromium-")
    for argument in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1300,1000",
                     "--user-data-dir=" + profile]:
        options.add_argument(argument)
    # Chromium will not start as root without it; the modders who use the studio are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("unhandledPromptBehavior", "ignore")
    binary = shutil.which("chromium") or os.environ.get("CHROMIUM", "/usr/bin/chromium")
    options.binary_location = binary
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return Chromium(profile, service=Service(driver), options=options)


def png_pixels(data):
    """(width, height, [r, g, b] rows) of a PNG of 8-bit palette or colour pixels."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks = 8, {}
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks[kind] = body
        at += 12 + length
    width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert depth == 8 and colour in (2, 3)
    per = 1 if colour == 3 else 3
    raw = zlib.decompress(idat)
    stride = width * per
    rows, above = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - per] if i >= per else 0
            up = above[i]
            corner = above[i - per] if i >= per else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        above = line
    palette = chunks.get(b"PLTE", b"")
    pixels = []
    for line in rows:
        if colour == 3:
            pixels.append([list(palette[3 * v:3 * v + 3]) for v in line])
        else:
            pixels.append([list(line[3 * x:3 * x + 3]) for x in range(width)])
    return width, height, pixels
