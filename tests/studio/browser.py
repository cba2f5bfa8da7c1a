"""What the studio's browser tests and benchmark share: a demo game folder, the studio started on
it, a headless Chromium driven by Selenium (Debian's chromium, chromium-driver and
python3-selenium), and the page's tests' own case (PageTest): a Chromium for the suite and the
studio afresh for each test, with the helpers that tests of every view use. Each view of the page
has its file of tests (tests/studio/VIEW_test.py)."""
import atexit
import contextlib
import json
import os
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import urllib.request
import zlib

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, TimeoutException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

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


# --- The page's tests ----------------------------------------------------------------------------
SHIRT1 = 6
PANTS1 = 9
SLOTS = ["hair", "footwear", "skin1", "skin2", "skin3", "skin4", "shirt1", "shirt2", "shirt3",
         "pants1", "pants2", "pants3", "socks1", "socks2", "socks3"]
NODE = os.path.join(os.path.dirname(__file__), "node")
WIDE, PHONE = (1366, 768), (390, 844)


def preview(word):
    """The preview's [r, g, b] of a word, as the program shows it."""
    return [((word >> shift) & 0x1F) * 8 for shift in (0, 5, 10)]


def seen_as(vision, rgb):
    """Machado, Oliveira and Fernandes 2009 at severity 1, on linear RGB, as the page and the
    server simulate red-green colour blindness."""
    matrices = {
        "protan": [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216],
                   [-0.003882, -0.048116, 1.051998]],
        "deutan": [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413],
                   [-0.011820, 0.042940, 0.968881]],
    }
    if vision not in matrices:
        return list(rgb)
    linear = [c / 255 / 12.92 if c / 255 <= 0.04045 else ((c / 255 + 0.055) / 1.055) ** 2.4 for c in rgb]
    out = []
    for row in matrices[vision]:
        v = min(1.0, max(0.0, sum(m * c for m, c in zip(row, linear))))
        out.append(round(255 * (12.92 * v if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055)))
    return out


def hex_of(word):
    return "#%02X%02X%02X" % tuple(preview(word))


ENGLISH_SLOTS = {name: (name[:-1].capitalize().replace("Pants", "Shorts") + " " + name[-1])
                 if name[-1].isdigit() else name.capitalize() for name in SLOTS}


class PageTest(unittest.TestCase):
    """The studio's page in one Chromium for the suite, on a studio of its own for each test: what
    a test of the page starts from, and the helpers the tests of every view use."""

    @classmethod
    def setUpClass(cls):
        cls.browser = chromium()
        # axe-core, pinned in the tests' own lock file, is given to the page by the test.
        subprocess.run([os.path.join(NODE, "install.sh")], check=True)
        with open(os.path.join(NODE, "node_modules", "axe-core", "axe.min.js")) as f:
            cls.axe_source = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def setUp(self):
        self.studio = Studio()
        self.browser.get(self.studio.url)
        self.wait = WebDriverWait(self.browser, DEADLINE)
        self.wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def tearDown(self):
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.leave_the_page()
        self.studio.stop()

    @contextlib.contextmanager
    def in_language(self, language):
        """The block's page in a browser of `language` ("es"), of its own, which goes after it;
        "en" is the suite's own browser."""
        if language == "en":
            yield
            return
        suite, self.browser = self.browser, chromium(language)
        self.wait = WebDriverWait(self.browser, DEADLINE)
        try:
            yield
        finally:
            self.leave_the_page()
            self.browser.quit()
            self.browser = suite
            self.wait = WebDriverWait(self.browser, DEADLINE)

    def sized(self, size):
        """The page at `size` (width, height), as a phone's or a laptop's screen shows it."""
        self.emulate(size)
        self.wait.until(lambda b: b.execute_script("return innerWidth") == size[0])

    def emulate(self, size):
        width, height = size
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})

    def js(self, script, *arguments):
        return self.browser.execute_script(script, *arguments)

    def text_of(self, id):
        return self.element(id).get_attribute("textContent")

    def shown_cards(self):
        return [int(c.get_attribute("data-team")) for c in self.browser.find_elements(By.CSS_SELECTOR, ".team")
                if c.is_displayed()]

    def axe_violations(self):
        """What axe-core finds on the page as it is now: [(rule, [targets])]."""
        self.js(self.axe_source)
        found = self.browser.execute_async_script(
            "axe.run(document).then((r) => arguments[0](r.violations.map((v) => [v.id, v.nodes.map((n) => n.target.join(' '))])))")
        return [tuple(v) for v in found]

    def in_viewport(self, id):
        """Whether all of the element is on screen."""
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;", id)

    def wider_than_the_screen(self):
        """The page's width and the shown elements that reach past the screen's right edge."""
        return self.js("""
            const out = [];
            for (const e of document.querySelectorAll('body *')) {
              const r = e.getBoundingClientRect();
              if (r.width && r.right > innerWidth + 0.5) out.push(e.id || e.className || e.tagName);
            }
            return [document.documentElement.scrollWidth, out];""")

    def canvas_pixel(self, id, x, y):
        return self.js("return Array.from(document.getElementById(arguments[0]).getContext('2d')"
                       ".getImageData(arguments[1], arguments[2], 1, 1).data.slice(0, 3));", id, x, y)

    def template(self):
        return self.studio.api("/api/template")[1]

    def slot_pixels(self, template, slot):
        """The template pixels, (x, y) from the top, that `slot` paints."""
        entry = template["slot_entries"][slot]
        w, h = template["width"], template["height"]
        return [(k % w, h - 1 - k // w) for k, index in enumerate(template["indices"]) if index == entry]

    def set_word(self, team, slot, word):
        names = self.studio.api("/api/state")[1]["slots"]
        edit = {"team": team, "slot": names[slot], "red": word & 31, "green": (word >> 5) & 31, "blue": word >> 10}
        self.assertEqual(200, self.studio.api("/api/edit", {"edits": [edit]})[0])

    def leave_the_page(self, to="about:blank"):
        # Nothing holds the next page: changes this test left are the studio's to keep.
        self.browser.execute_script("window.onbeforeunload = null;")
        try:
            self.browser.get(to)
            self.browser.switch_to.alert.accept()
        except NoAlertPresentException:
            pass

    def reload_at(self, size):
        """The page loaded anew at `size`. The screen changes with no page shown: a phone's screen
        lays a page out no narrower than what it shows, and the page left could be anywhere in
        its changes."""
        self.leave_the_page()
        self.emulate(size)
        self.browser.get(self.studio.url)
        self.until_ready()
        self.wait.until(lambda b: b.execute_script("return innerWidth") == size[0])

    def until_said(self, text, whole=False):
        """Waits for the status line to say `text` (all it says, with `whole`): the server has a
        change before the page has its answer."""
        status = lambda: self.element("status").text
        try:
            self.wait.until(lambda b: status() == text if whole else text in status())
        except TimeoutException:
            self.assertEqual(text, status())  # says what it said instead

    def until_ready(self):
        self.wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def element(self, id):
        return self.browser.find_element(By.ID, id)

    def open_spain(self):
        filter_box = self.element("filter")
        filter_box.send_keys("españa 1")
        # The search asks the server: the cards change when its answer comes.
        self.wait.until(lambda b: self.shown_cards() == [6])
        cards = [c for c in self.browser.find_elements(By.CSS_SELECTOR, ".team") if c.is_displayed()]
        self.assertEqual(["6 España 1"], [c.find_element(By.CLASS_NAME, "label").text for c in cards])
        cards[0].send_keys(Keys.ENTER)
        self.wait.until(lambda b: self.element("team-view").is_displayed())

    def team_clashes(self):
        """What the team view lists as the open team's clashes, each without its fix."""
        # Read at once: the list is made again when a change's answer comes.
        return self.js("return [...document.querySelectorAll('#clashes li > span:first-child')]"
                       ".map((e) => e.innerText);")

    def until_server_has(self, team, slot, word):
        self.wait.until(lambda b: self.studio.words(team)[slot] == word)

    def red_of(self, team, slot):
        return self.studio.words(team)[slot] & 0x1F

    def press(self, *presses):
        """Key presses as a person makes them, each a key or a chord (keys held together, as
        (Keys.SHIFT, "#")), sent through WebDriver; returns how many keys went down."""
        count = 0
        for press in presses:
            keys = press if isinstance(press, tuple) else (press,)
            chain = ActionChains(self.browser)
            for key in keys:
                chain.key_down(key)
            for key in reversed(keys):
                chain.key_up(key)
            chain.perform()
            count += len(keys)
        return count

    # Packs of one fault and of none, for the import.
    BAD_SLOT = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shrt1": [1, 2, 3]}}]}'
    GOOD = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 3, "slots": {"hair": [1, 2, 3]}}]}'

    def pack_file(self, name, text):
        path = os.path.join(self.studio.folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    @contextlib.contextmanager
    def speaking(self, language):
        """The test's helpers on a Chromium of `language` ("en" is the suite's own English one,
        "es" a Spanish one made for the while), with the same studio: for a view tested in both of
        the page's languages."""
        if language == "en":
            yield
            return
        english, english_wait = self.browser, self.wait
        self.browser = chromium(language)
        self.wait = WebDriverWait(self.browser, DEADLINE)
        try:
            yield
        finally:
            self.leave_the_page()
            self.browser.quit()
            self.browser, self.wait = english, english_wait

    def click_back(self, id="back"):
        """A view's way back, or another control at the top of the page: under the pinned header,
        were it scrolled to only as far as Selenium scrolls."""
        self.js("scrollTo(0, 0)")
        self.element(id).click()
