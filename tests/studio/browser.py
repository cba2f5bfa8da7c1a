"""What the studio's browser tests and benchmark share: a demo game folder, the studio started on
it, and a headless Chromium driven by Selenium (Debian's chromium, chromium-driver and
python3-selenium)."""
import json
import os
import shutil
import struct
import subprocess
import tempfile
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOL = os.environ.get("PALETAS_EXE", os.path.join(ROOT, "build", "native", "src", "paletas"))


def tool(*arguments, check=True):
    return subprocess.run([TOOL, *arguments], check=check, capture_output=True, text=True)


class Studio:
    """The studio serving a fresh demo folder; stopped with stop()."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-")
        tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")
        with open(self.file, "rb") as f:
            self.original = f.read()
        # Started in the game's folder, as a modder starts it there.
        self.process = subprocess.Popen([TOOL, "studio", "tizal.1", "--no-open"], cwd=self.folder,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        assert line.startswith("Studio: http://127.0.0.1:"), line
        self.url = line.split(" ", 1)[1].strip()
        self.base = self.url.split("/?")[0]
        self.token = self.url.split("token=")[1]

    def api(self, path, body=None, token=True):
        """The studio's answer to a request of this test's own: (status, JSON)."""
        request = urllib.request.Request(self.base + path)
        if token:
            request.add_header("Authorization", "Bearer " + self.token)
        if body is not None:
            request.data = json.dumps(body).encode()
            request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request) as response:
                return response.status, json.loads(response.read() or b"null")
        except urllib.error.HTTPError as error:
            return error.code, json.loads(error.read() or b"null")

    def words(self, team):
        return self.api("/api/state")[1]["teams"][team - 1]["words"]

    def stop(self):
        """Stops the studio as Ctrl+C does; returns what it printed after its address."""
        self.process.send_signal(2)
        out, _ = self.process.communicate(timeout=20)
        shutil.rmtree(self.folder, ignore_errors=True)
        return out


def chromium(language="en-US"):
    options = Options()
    for argument in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1300,1000",
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="paletas-chromium-")]:
        options.add_argument(argument)
    # Chromium will not start as root without it; the modders who use the studio are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    options.set_capability("unhandledPromptBehavior", "ignore")
    binary = shutil.which("chromium") or os.environ.get("CHROMIUM", "/usr/bin/chromium")
    options.binary_location = binary
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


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
