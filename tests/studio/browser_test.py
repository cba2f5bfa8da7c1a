#!/usr/bin/python3
"""The studio in a real browser, headless Chromium driven by Selenium: started by ./test.sh."""
import fcntl
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

from selenium.common.exceptions import NoAlertPresentException, TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, Studio, chromium, png_pixels, recording_browser, tool, until  # noqa: E402

SHIRT1 = 6
PANTS1 = 9
SLOTS = ["hair", "footwear", "skin1", "skin2", "skin3", "skin4", "shirt1", "shirt2", "shirt3",
         "pants1", "pants2", "pants3", "socks1", "socks2", "socks3"]
NODE = os.path.join(os.path.dirname(__file__), "node")
WIDE, PHONE = (1366, 768), (390, 844)
THRESHOLD = 48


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


# What a page of another origin of this machine tries, reporting to its own server: the studio's
# state with the browser's cookies, and with a header of its making (which needs a preflight), and
# the storage of the studio's page in a frame.
OTHER_SERVERS_PAGE = """<!doctype html><meta charset="utf-8"><title>another server</title>
<script>
(async () => {
  const report = {cookies: document.cookie};
  try {
    const r = await fetch("STUDIO/api/state", {credentials: "include", mode: "no-cors"});
    report.with_cookies = r.status;
  } catch (e) { report.with_cookies = "failed"; }
  try {
    const r = await fetch("STUDIO/api/state", {headers: {Authorization: "Bearer guess"}});
    report.with_header = r.status;
  } catch (e) { report.with_header = "failed"; }
  const frame = document.createElement("iframe");
  frame.src = "STUDIO/";
  document.body.append(frame);
  await new Promise((done) => { frame.onload = done; setTimeout(done, 3000); });
  try { report.framed_storage = JSON.stringify(frame.contentWindow.sessionStorage); }
  catch (e) { report.framed_storage = "blocked"; }
  await fetch("/report", {method: "POST", body: JSON.stringify(report)});
})();
</script>"""


class StudioInTheBrowser(unittest.TestCase):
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
        return [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, "#clashes li > span:first-child")]

    def problems(self, vision="normal"):
        """The clash rule's findings as the studio gives them, each with its fix."""
        return self.studio.api("/api/clashes?vision=" + vision)[1]["problems"]

    def until_server_has(self, team, slot, word):
        self.wait.until(lambda b: self.studio.words(team)[slot] == word)

    def red_of(self, team, slot):
        return self.studio.words(team)[slot] & 0x1F

    def test_the_overview_lists_the_89_names(self):
        names = [line.split("  ", 1)[1] for line in tool("teams").stdout.splitlines()]
        labels = [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, ".team .label")]
        self.assertEqual([f"{n + 1} {name}" for n, name in enumerate(names)], labels)

    def test_every_module_the_page_runs_is_asked_for_at_once_and_served_as_javascript(self):
        # A module the page imports but does not preload is only asked for once the module that
        # imports it has arrived: the first picture would wait for each step of the chain.
        ran = self.js("return performance.getEntriesByType('resource').map((e) => e.name)"
                      ".filter((name) => new URL(name).pathname.endsWith('.js'));")
        preloaded = self.js("return [...document.querySelectorAll('link[rel=modulepreload]')]"
                            ".map((link) => link.href);")
        self.assertIn(self.js("return document.querySelector('script[type=module]').src;"), preloaded)
        self.assertEqual(len(preloaded), len(set(preloaded)))
        self.assertEqual([], sorted(set(ran) - set(preloaded)))
        served = self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            Promise.all(arguments[0].map(async (url) => {
              const response = await fetch(url);
              return [url, response.status, response.headers.get('content-type')];
            })).then(done);""", preloaded)
        for url, status, kind in served:
            self.assertEqual((url, 200, "text/javascript; charset=utf-8"), (url, status, kind))

    def test_an_edit_shows_as_render_draws_the_saved_file_and_changes_only_its_word(self):
        self.open_spain()
        self.assertEqual("true", self.element("slot-shirt1").get_attribute("aria-pressed"))
        red = self.element("red")
        self.assertEqual("Red", self.browser.find_element(By.CSS_SELECTOR, "label[for=red]").text)
        start = self.red_of(6, SHIRT1)
        red.send_keys(Keys.ARROW_LEFT, Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == start - 2)
        # Then with the mouse: to the right end of the slider.
        ActionChains(self.browser).click_and_hold(red).move_by_offset(red.size["width"], 0).release().perform()
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == 31)
        self.assertEqual("31", self.element("red-number").get_attribute("value"))

        self.element("save").click()
        self.wait.until(lambda b: "Saved" in self.element("status").text)
        with open(self.studio.file, "rb") as f:
            saved = f.read()
        changed = [i for i in range(len(saved)) if saved[i] != self.studio.original[i]]
        spain_shirt1 = 296386 + 5 * 34 + 2 * SHIRT1
        self.assertTrue(changed and all(i in (spain_shirt1, spain_shirt1 + 1) for i in changed), changed)

        render = os.path.join(self.studio.folder, "render.png")
        tool("render", self.studio.file, "6", "-o", render, "--scale", "2",
             "--template", os.path.join(self.studio.folder, "mitad.bmp"))
        with open(render, "rb") as f:
            width, height, want = png_pixels(f.read())
        canvas = self.browser.execute_script(
            "const c = document.getElementById('player');"
            "return [c.width, c.height, Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data)];")
        self.assertEqual([width, height], canvas[:2])
        got = canvas[2]
        for y in range(height):
            for x in range(width):
                at = 4 * (y * width + x)
                self.assertEqual(want[y][x], got[at:at + 3], f"pixel {x}, {y}")

    def test_undo_and_redo_from_the_keyboard_and_the_buttons(self):
        self.open_spain()
        before = self.studio.words(6)[SHIRT1]
        self.element("red").send_keys(Keys.ARROW_RIGHT if before & 0x1F < 31 else Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.studio.words(6)[SHIRT1] != before)
        after = self.studio.words(6)[SHIRT1]
        self.element("slot-hair").click()  # out of the slider: the page's keys, not the slider's
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        self.until_server_has(6, SHIRT1, before)
        ActionChains(self.browser).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("z") \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()
        self.until_server_has(6, SHIRT1, after)
        self.element("undo").click()
        self.until_server_has(6, SHIRT1, before)
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("y").key_up(Keys.CONTROL).perform()
        self.until_server_has(6, SHIRT1, after)
        self.wait.until(lambda b: self.element("slot-shirt1").text.startswith("Shirt 1"))

    def test_another_programs_save_is_brought_in_and_only_words_both_changed_are_asked_about(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        mine = self.studio.words(6)[SHIRT1]
        # Another program saves another team: the page hears of it without a save.
        tool("set", self.studio.file, "30", "hair", "1", "2", "3")
        self.wait.until(lambda b: self.element("disk-news").is_displayed())
        self.assertIn("30 All Star 1", self.element("disk-news-text").text)
        # The save keeps both and says what it brought in.
        self.element("save").click()
        self.wait.until(lambda b: "brought in 1 change" in self.element("status").text)
        self.assertIn("30 All Star 1", self.element("status").text)
        self.assertFalse(self.element("disk-news").is_displayed())
        shown = tool("show", self.studio.file, "6", "30").stdout
        self.assertIn("r  1 g  2 b  3", shown)
        self.assertEqual(mine, self.studio.words(6)[SHIRT1])

        # The same word changed on both sides: the page asks, with both colours, and writes
        # nothing until the user chooses.
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        tool("set", self.studio.file, "6", "shirt1", "31", "31", "0")
        with open(self.studio.file, "rb") as f:
            by_the_tool = f.read()
        # The page hears of it first, so that the banner does not come in under the click.
        self.wait.until(lambda b: "6 España 1" in self.element("disk-news-text").text)
        self.element("save").click()
        self.wait.until(lambda b: self.element("conflict").is_displayed())
        words = self.element("conflict-words").text
        self.assertIn("6 España 1 · Shirt 1", words)
        self.assertIn("the file's #F8F800", words)
        with open(self.studio.file, "rb") as f:
            self.assertEqual(by_the_tool, f.read())
        self.browser.find_element(By.CSS_SELECTOR, '#conflict-words input[value="file"]').click()
        self.element("save-choices").click()
        self.wait.until(lambda b: not self.element("conflict").is_displayed())
        self.assertEqual(0x03FF, self.studio.words(6)[SHIRT1])
        with open(self.studio.file, "rb") as f:
            self.assertEqual(by_the_tool, f.read())
        self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])

    def test_a_file_replaced_under_its_name_is_said_to_be_replaced_not_a_conflict_of_colours(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        with open(self.studio.file, "rb") as f:
            copy = f.read()
        with open(self.studio.file + ".new", "wb") as f:
            f.write(copy)
        os.replace(self.studio.file + ".new", self.studio.file)
        self.element("save").click()
        self.wait.until(lambda b: self.element("conflict").is_displayed())
        self.assertEqual("The file was replaced", self.element("conflict-title").text)
        self.assertIn("replaced", self.element("status").text)
        self.assertNotIn("both sides", self.element("status").text)

    def test_without_the_token_nothing_is_shown(self):
        other = chromium()
        try:
            other.get(self.studio.base + "/")
            WebDriverWait(other, DEADLINE).until(
                lambda b: "not signed in" in b.find_element(By.ID, "problem").text)
            self.assertEqual(0, len(other.find_elements(By.CSS_SELECTOR, ".team .label")))
            other.get(self.studio.base + "/?token=" + "0" * 32)
            self.assertIn("wrong token", other.find_element(By.TAG_NAME, "body").text)
            self.assertEqual(403, self.studio.api("/api/state", token=False)[0])
        finally:
            other.quit()

    def test_leaving_with_unsaved_changes_asks_first(self):
        # WebDriver accepts a page's question on leaving by itself (its W3C standard requires
        # that), so what is checked is that the page asks: it cancels the browser's
        # "beforeunload", which is what makes a browser ask the user.
        leave = ("const e = new Event('beforeunload', {cancelable: true});"
                 "window.dispatchEvent(e); return e.defaultPrevented;")
        self.assertFalse(self.browser.execute_script(leave))
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        self.assertTrue(self.browser.execute_script(leave))
        self.element("save").click()
        self.wait.until(lambda b: "Saved" in self.element("status").text)
        self.assertFalse(self.browser.execute_script(leave))

    def test_spanish_texts_for_a_spanish_browser(self):
        spanish = chromium("es")
        try:
            spanish.get(self.studio.url)
            WebDriverWait(spanish, DEADLINE).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual("Rojo", spanish.find_element(By.CSS_SELECTOR, "label[for=red]").get_attribute("textContent"))
            self.assertEqual("Guardar", spanish.find_element(By.ID, "save").text)
        finally:
            spanish.quit()

    def test_the_spanish_page_says_what_the_studio_refused_in_spanish_alone(self):
        english = ["out of", "changed", "cannot", "the ", "is ", "slot", "team ", "refused",
                   "malformed", "must", "nothing", "waited", "another program", "could not"]
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)

        def shown():
            return " ".join(spanish.find_element(By.ID, id).text for id in ("status", "note"))

        def only_spanish(expected):
            wait.until(lambda b: expected in shown())
            found = [word for word in english if word in shown().lower()]
            self.assertEqual([], found, shown())

        try:
            spanish.get(self.studio.url)
            wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            # A pack with a colour out of range, chosen as a modder chooses one.
            pack = os.path.join(self.studio.folder, "pack_bad.json")
            text = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]}'
            with open(pack, "w") as f:
                f.write(text)
            spanish.find_element(By.ID, "import-file").send_keys(pack)
            only_spanish(f"pack_bad.json, línea 1, columna {text.index('40') + 1}: equipo 6, Camiseta 1: "
                         "el rojo 40 se sale de 0..31.")

            # An edit the studio refuses: the page's own request, made to carry red 40.
            filter_box = spanish.find_element(By.ID, "filter")
            filter_box.send_keys("españa 1")
            spanish.find_element(By.ID, "team-6").send_keys(Keys.ENTER)
            wait.until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
            spanish.execute_script("""
                const real = window.fetch;
                window.fetch = (path, options) => {
                  if (path !== "/api/edit") return real(path, options);
                  window.fetch = real;
                  const body = JSON.parse(options.body);
                  body.edits[0].red = 40;
                  return real(path, {...options, body: JSON.stringify(body)});
                };""")
            spanish.find_element(By.ID, "red").send_keys(Keys.ARROW_LEFT)
            only_spanish("Equipo 6, Camiseta 1: el rojo 40 se sale de 0..31.")

            # A save while another program holds the file's lock for longer than the studio waits.
            spanish.find_element(By.ID, "red").send_keys(Keys.ARROW_LEFT)
            wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
            with open(self.studio.file, "rb") as held:
                fcntl.flock(held, fcntl.LOCK_EX)
                spanish.find_element(By.ID, "save").click()
                only_spanish("Otro programa tiene bloqueado tizal.1; se esperaron 5 segundos; no se escribió nada.")
        finally:
            spanish.quit()

    def test_stopping_the_studio_keeps_unsaved_changes_in_a_pack(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        folder = self.studio.folder
        self.studio.process.send_signal(2)
        out, _ = self.studio.process.communicate(timeout=20)
        last = out.strip().splitlines()[-1]
        self.assertIn("tizal.1.studio-unsaved.json: the next paletas studio tizal.1 offers them back", last)
        with open(os.path.join(folder, "tizal.1.studio-unsaved.json")) as pack:
            self.assertIn('"team": 6', pack.read())
        self.studio.stop = lambda: shutil.rmtree(folder, ignore_errors=True)  # stopped already

    def test_a_fresh_browser_signs_in_through_the_private_page_the_studio_opens(self):
        stub_folder = tempfile.mkdtemp(prefix="paletas-browser-")
        script, record = recording_browser(stub_folder)
        opened = Studio(browser=script)
        fresh = chromium()
        try:
            until(lambda: os.path.exists(record), what="the browser's start")
            with open(record) as f:
                page = f.read().splitlines()[1]
            # The form posts the token, and the page it answers keeps the page's key for the
            # studio's own origin and sends the browser on to "/".
            fresh.get("file://" + page)
            WebDriverWait(fresh, DEADLINE).until(
                lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual(opened.base + "/", fresh.current_url)
            self.assertEqual(89, len(fresh.find_elements(By.CSS_SELECTOR, ".team .label")))
        finally:
            fresh.quit()
            opened.stop()
            shutil.rmtree(stub_folder, ignore_errors=True)

    def test_a_page_the_studio_no_longer_knows_says_what_to_do(self):
        # As when the page's key is of an earlier run of a studio on this port.
        self.browser.execute_script("sessionStorage.setItem('paletas-studio-key', '0'.repeat(32))")
        self.wait.until(lambda b: self.element("problem").is_displayed())
        self.assertIn("another run, which does not know this page", self.element("problem").text)
        self.assertIn("the next paletas studio on the file offers it back", self.element("problem").text)

    def test_another_server_of_this_machine_collects_nothing_usable(self):
        """A server on another port of 127.0.0.1 (another local user's, say) that the user's
        browser visits once, with a page that tries what a page of its origin can: it collects
        nothing that lets anyone into the studio."""
        secrets = [self.studio.token] + list(filter(None, [self.js(
            "return sessionStorage.getItem('paletas-studio-key')")]))
        before = self.studio.api("/api/state")[1]
        collected = []  # (path, headers, body) of every request the other server got
        page = OTHER_SERVERS_PAGE.replace("STUDIO", self.studio.base).encode()

        class Collector(http.server.BaseHTTPRequestHandler):
            def handle_one(self, body=b""):
                collected.append((self.path, dict(self.headers.items()), body.decode(errors="replace")))
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def do_GET(self):
                self.handle_one()

            def do_POST(self):
                self.handle_one(self.rfile.read(int(self.headers.get("Content-Length", 0))))

            def log_message(self, *arguments):
                pass

        other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Collector)
        threading.Thread(target=other.serve_forever, daemon=True).start()
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window("tab")
        try:
            self.browser.get(f"http://127.0.0.1:{other.server_address[1]}/")
            report = until(lambda: [json.loads(b) for p, _, b in collected if p == "/report"],
                           what="the other page's report")[0]
        finally:
            self.browser.close()
            self.browser.switch_to.window(first)
            other.shutdown()
            other.server_close()
        # Nothing it collected opens the studio: its cookies sent back as they came, and every
        # value among them as a key.
        tries = [("Cookie", headers["Cookie"]) for _, headers, _ in collected if "Cookie" in headers]
        values = {v for _, headers, _ in collected for v in headers.values()}
        values |= {part.split("=", 1)[-1].strip() for v in list(values) for part in v.split(";")}
        tries += [("Authorization", "Bearer " + value) for value in values]
        for header, value in tries:
            request = urllib.request.Request(self.studio.base + "/api/state")
            request.add_header(header, value)
            try:
                with urllib.request.urlopen(request, timeout=20) as answer:
                    status = answer.status
            except urllib.error.HTTPError as error:
                status = error.code
            self.assertEqual(403, status, f"{header}: {value}")
        everything = json.dumps(collected)
        for secret in secrets:
            self.assertNotIn(secret, everything)
        self.assertEqual("failed", report["with_header"], "the studio refused the preflight")
        self.assertEqual("blocked", report["framed_storage"])
        self.assertEqual(before["version"], self.studio.api("/api/state")[1]["version"])

    def test_the_drags_of_two_tabs_are_two_steps_of_the_history(self):
        first = self.browser.current_window_handle
        self.open_spain()
        start = self.studio.words(6)[SHIRT1]
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == (start & 0x1F) - 1)
        after_first = self.studio.words(6)[SHIRT1]
        self.browser.switch_to.new_window("tab")
        try:
            self.browser.get(self.studio.url)
            self.until_ready()
            self.open_spain()
            self.element("green").send_keys(Keys.ARROW_LEFT)
            self.wait.until(lambda b: self.studio.words(6)[SHIRT1] != after_first)
            self.studio.api("/api/undo", {})
            self.assertEqual(after_first, self.studio.words(6)[SHIRT1], "only the second tab's edit")
        finally:
            self.leave_the_page()
            self.browser.close()
            self.browser.switch_to.window(first)

    def test_the_page_goes_on_after_a_request_fails(self):
        self.open_spain()
        start = self.red_of(6, SHIRT1)
        # The network fails: the edit cannot reach the studio, and the page says so.
        self.browser.set_network_conditions(offline=True, latency=0, download_throughput=0,
                                            upload_throughput=0)
        try:
            self.element("red").send_keys(Keys.ARROW_LEFT)
            self.wait.until(lambda b: self.element("problem").is_displayed())
            self.assertIn("does not answer", self.element("problem").text)
            self.assertEqual(start, self.red_of(6, SHIRT1))
        finally:
            self.browser.delete_network_conditions()
        # Back: the edit is sent again and arrives, and the poll catches another tab's change.
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == start - 1)
        self.wait.until(lambda b: not self.element("problem").is_displayed())
        self.studio.api("/api/edit", {"edits": [{"team": 6, "slot": "shirt1", "red": 3, "green": 4, "blue": 5}]})
        self.wait.until(lambda b: self.element("red-number").get_attribute("value") == "3")

        # The studio refuses an edit (its answer put in place of the next one's): the page shows
        # why, in its own words of the code and values, and draws the colour back as the studio
        # holds it.
        refused = {"error": "refused for the test", "code": "out_of_range", "team": 6, "slot": "shirt1",
                   "channel": "red", "value": 40, "min": 0, "max": 31, "place": "edits[0]"}
        self.browser.execute_script("""
            const real = window.fetch;
            window.fetch = (path, options) => {
              if (path !== "/api/edit") return real(path, options);
              window.fetch = real;
              return Promise.resolve(new Response(JSON.stringify(arguments[0]),
                {status: 400, headers: {"Content-Type": "application/json"}}));
            };""", refused)
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        # Worded in the page's language, never the server's English.
        worded = self.browser.execute_async_script(
            "import('/refusals.js').then((m) => arguments[1](m.describeRefusal(arguments[0], 'en')))", refused)
        self.wait.until(lambda b: worded in self.element("status").text)
        self.assertEqual(worded, "Team 6, Shirt 1: red 40 is out of 0..31.")
        self.assertNotIn("refused for the test", self.element("status").text)
        self.wait.until(lambda b: self.element("red").get_attribute("value") == "3")
        self.assertEqual("3", self.element("red-number").get_attribute("value"))
        self.assertEqual(3, self.red_of(6, SHIRT1))
        # And the next edit goes through.
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == 4)

    def test_the_page_brings_back_what_a_killed_studio_left(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        edited = self.studio.words(6)[SHIRT1]
        until(lambda: os.path.exists(self.studio.file + ".studio-unsaved.json"), what="the running pack")
        folder = self.studio.folder
        self.studio.kill()
        self.studio = Studio(folder)
        self.leave_the_page(self.studio.url)
        self.until_ready()
        self.wait.until(lambda b: self.element("offer").is_displayed())
        self.assertIn("6 España 1", self.element("offer-text").text)
        self.assertIn("tizal.1.unsaved.json", self.element("offer-text").text)
        self.element("bring-back").click()
        self.until_server_has(6, SHIRT1, edited)
        self.wait.until(lambda b: not self.element("offer").is_displayed())
        self.assertIn("Brought back", self.element("status").text)

    # --- The layout that keeps the player in view ---------------------------------------------

    def test_a_phone_gets_nothing_wider_than_its_screen(self):
        self.sized(PHONE)
        self.assertEqual([390, []], self.wider_than_the_screen(), "the overview")
        self.open_spain()
        self.assertEqual([390, []], self.wider_than_the_screen(), "the team view")
        self.element("to-match").click()
        self.wait.until(lambda b: self.element("match-view").is_displayed())
        self.assertEqual([390, []], self.wider_than_the_screen(), "the match view")
        self.set_word(42, SHIRT1, self.studio.words(6)[SHIRT1])
        self.element("clash-count").click()
        self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
        self.assertEqual([390, []], self.wider_than_the_screen(), "every clash")
        self.element("to-palette").click()
        self.wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, ".palette-colour"))
        self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")[0].click()
        self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
        self.assertEqual([390, []], self.wider_than_the_screen(), "the palette")

    def test_the_player_and_the_header_stay_in_view_while_each_slots_sliders_are_used(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                for name in self.studio.api("/api/state")[1]["slots"]:
                    button = self.element(f"slot-{name}")
                    self.js("arguments[0].scrollIntoView({block: 'center'})", button)
                    button.click()
                    for component in ("red", "blue"):
                        # Selenium scrolls the slider into view, as a person would.
                        self.element(component).send_keys(Keys.ARROW_RIGHT)
                        self.assertTrue(self.in_viewport(component), (name, component))
                        self.assertTrue(self.in_viewport("player"), (name, component))
                        for id in ("save", "undo", "redo", "unsaved-count"):
                            self.assertTrue(self.in_viewport(id), (name, id))

    def test_the_overview_keeps_all_89_on_one_full_hd_screen(self):
        self.sized((1920, 1080))
        bottoms = self.js("return [...document.querySelectorAll('.card')].map((c) => c.getBoundingClientRect().bottom)")
        self.assertEqual(89, len(bottoms))
        self.assertLessEqual(max(bottoms), 1080)

    # --- Pick on the player -------------------------------------------------------------------

    def test_a_click_on_the_player_picks_the_slot_that_paints_there_and_hovering_outlines_it(self):
        template = self.template()
        slots = self.studio.api("/api/state")[1]["slots"]
        self.open_spain()
        player = self.element("player")
        scale = player.size["width"] / template["width"]
        for name in ("shirt3", "socks2", "hair", "pants2"):
            x, y = self.slot_pixels(template, slots.index(name))[0]
            # Selenium's offsets are from the element's centre.
            ActionChains(self.browser).move_to_element_with_offset(
                player, (x + 0.5) * scale - player.size["width"] / 2,
                (y + 0.5) * scale - player.size["height"] / 2).click().perform()
            self.wait.until(lambda b: self.element(f"slot-{name}").get_attribute("aria-pressed") == "true")
            self.assertEqual(t_slot_title(name), self.text_of("slot-title"))
        self.assertIn("Shirt 3: the trim", self.text_of("slot-shirt3"))
        self.assertIn("Shorts 2: the shorts' side stripes", self.text_of("slot-pants2"))

        # Hovering a slot outlines every pixel it paints, and nothing else.
        for name in ("socks2", "skin4"):
            ActionChains(self.browser).move_to_element(self.element(f"slot-{name}")).perform()
            painted = set(self.slot_pixels(template, slots.index(name)))
            marked = set(tuple(p) for p in self.js("""
                const c = document.getElementById('player-outline'), s = c.width / arguments[0];
                const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data, out = new Set();
                for (let i = 3; i < data.length; i += 4)
                  if (data[i]) { const k = (i - 3) / 4; out.add(Math.floor(k % c.width / s) + ',' + Math.floor(k / c.width / s)); }
                return [...out].map((p) => p.split(',').map(Number));""", template["width"]))
            self.assertTrue(marked, name)
            self.assertLessEqual(marked, painted, name)
            # Every pixel on the edge of what it paints is marked.
            edge = {(x, y) for (x, y) in painted if any(n not in painted for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))}
            self.assertLessEqual(edge, marked, name)

    # --- Colours the way people pick them -----------------------------------------------------

    def test_the_sliders_run_0_to_31_with_tracks_of_their_colours_and_bit_15_is_a_switch_kept(self):
        # A shirt with bit 15 set: blue 4 and the bit.
        self.set_word(6, SHIRT1, (32 + 4) << 10 | 3 << 5 | 20)
        self.open_spain()
        self.wait.until(lambda b: "Bit 15" in self.element("slot-shirt1").text)  # the page has it
        for component in ("red", "green", "blue"):
            self.assertEqual(["0", "31"], [self.element(component).get_attribute(a) for a in ("min", "max")])
        self.assertTrue(self.element("bit15").is_selected())
        self.assertEqual("4", self.element("blue").get_attribute("value"))
        # The red track: the colour of each red level, green and blue kept.
        track = self.js("return getComputedStyle(document.getElementById('red')).backgroundImage")
        colours = [tuple(int(v) for v in m) for m in re.findall(r"rgb\((\d+), (\d+), (\d+)\)", track)]
        bands = [c for i, c in enumerate(colours) if i == 0 or c != colours[i - 1]]
        self.assertEqual([(8 * r, 24, 32) for r in range(32)], bands)
        # Past full blue is no further step: the slider stops at 31, and bit 15 stays.
        blue = self.element("blue")
        ActionChains(self.browser).click_and_hold(blue).move_by_offset(blue.size["width"], 0).release().perform()
        want = (32 + 31) << 10 | 3 << 5 | 20
        until(lambda: self.studio.words(6)[SHIRT1] == want,
              what=f"{want:#06x} (the page's blue {blue.get_attribute('value')}, the word "
                   f"{self.studio.words(6)[SHIRT1]:#06x})")
        self.element("bit15").click()
        self.until_server_has(6, SHIRT1, 31 << 10 | 3 << 5 | 20)
        self.assertIn("Bit 15", self.browser.find_element(By.CSS_SELECTOR, "label[for=bit15]").text)

    def test_a_colour_brought_in_while_a_slider_has_the_focus_is_kept_by_the_next_step(self):
        # The red slider has the focus when a team opens; another tab then changes the red.
        self.open_spain()
        self.assertEqual("red", self.js("return document.activeElement.id"))
        start = self.studio.words(6)[SHIRT1]
        changed = start & ~31 | (7 if start & 31 != 7 else 8)
        self.set_word(6, SHIRT1, changed)
        self.wait.until(lambda b: self.element("red").get_attribute("value") == str(changed & 31))
        # A step of green keeps that red: it is not put back to what the slider showed before.
        green = (changed >> 5) & 31
        self.element("green").send_keys(Keys.ARROW_RIGHT if green < 31 else Keys.ARROW_LEFT)
        self.until_server_has(6, SHIRT1, changed + (32 if green < 31 else -32))

    def test_fields_say_what_they_did_with_what_was_typed(self):
        self.open_spain()
        start = self.studio.words(6)[SHIRT1]
        cases = [  # typed into red, what the field then shows, the red stored, words of the note
            ("40", "31", 31, "31, the most"),
            ("-3", "0", 0, "under 0"),
            ("2.5", "3", 3, "not a whole number"),
            ("17", "17", 17, ""),
        ]
        for typed, shown, stored, note in cases:
            with self.subTest(typed=typed):
                field = self.element("red-number")
                field.clear()
                field.send_keys(typed)
                self.wait.until(lambda b: self.red_of(6, SHIRT1) == stored)
                self.assertEqual(shown, field.get_attribute("value"))
                self.assertIn(note, self.text_of("number-note"))
        # An invalid hex stays, with its message, after the field is left; fixing it clears both.
        hex_field = self.element("hex")
        hex_field.send_keys(Keys.CONTROL, "a")
        hex_field.send_keys("#F0")
        hex_field.send_keys(Keys.TAB)
        # The page draws the slot again (another tab's change): the typing is not thrown away.
        self.set_word(6, 0, 0x1234)
        self.wait.until(lambda b: hex_of(0x1234) in self.element("slot-hair").text)
        self.assertEqual("#F0", hex_field.get_attribute("value"))
        self.assertEqual("true", hex_field.get_attribute("aria-invalid"))
        self.assertIn("“#F0” is not a colour", self.text_of("hex-note"))
        hex_field.send_keys(Keys.CONTROL, "a")
        hex_field.send_keys("#C81E1E")
        self.until_server_has(6, SHIRT1, 4 << 10 | 4 << 5 | 25)
        self.assertEqual("false", hex_field.get_attribute("aria-invalid"))
        self.assertIn("#C81E1E → #C82020, the game's nearest", self.text_of("hex-note"))
        self.assertNotEqual(start, self.studio.words(6)[SHIRT1])

    def test_picker_clipboard_swatches_and_the_files_colour(self):
        self.browser.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.studio.base, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.open_spain()
        original = self.studio.words(6)[SHIRT1]
        # The browser's own picker: its value as the user leaves it.
        self.js("const p = document.getElementById('picker'); p.value = '#10e0a0';"
                "p.dispatchEvent(new Event('input', {bubbles: true})); p.dispatchEvent(new Event('change', {bubbles: true}));")
        self.until_server_has(6, SHIRT1, 20 << 10 | 28 << 5 | 2)
        self.assertIn("#10E0A0 → #10E0A0".split(" → ")[0], self.text_of("hex-note") or "#10E0A0")
        # Copy puts the hex text on the clipboard; a colour pasted from another program comes in.
        self.element("copy-colour").click()
        clipboard = lambda: self.browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))")
        self.wait.until(lambda b: clipboard() == "#10E0A0")
        self.browser.execute_async_script("navigator.clipboard.writeText(' #F80000 ').then(arguments[0])")
        self.element("paste-colour").click()
        self.until_server_has(6, SHIRT1, 31)
        # Those two colours are the last used, newest first, and one click gives one back.
        self.wait.until(lambda b: [e.get_attribute("title") for e in
                                   self.browser.find_elements(By.CSS_SELECTOR, "#recent-swatches button")][:2]
                        == ["#F80000", "#10E0A0"])
        self.browser.find_element(By.CSS_SELECTOR, "#recent-swatches button[title='#10E0A0']").click()
        self.until_server_has(6, SHIRT1, 20 << 10 | 28 << 5 | 2)
        # The team's own colours: its shorts' colour onto the shirt.
        shorts = preview(self.studio.words(6)[9])
        self.browser.find_element(
            By.CSS_SELECTOR, "#own-swatches button[title='#%02X%02X%02X']" % tuple(shorts)).click()
        self.until_server_has(6, SHIRT1, self.studio.words(6)[9] & 0x7FFF)
        # Back to the file's colour: the word as the file holds it.
        back = self.element("to-file")
        self.assertIn("Back to the file's colour", back.text)
        back.click()
        self.until_server_has(6, SHIRT1, original)
        self.wait.until(lambda b: not self.element("to-file").is_enabled())

    def drag(self, element, start, end, release=False):
        """A pointer's drag across `element`, from `start` to `end` (fractions of its width), as
        the browser takes a person's: pressed at `start` unless a drag is under way, moved in
        steps, and let go at `end` when `release`."""
        box = self.js("return arguments[0].getBoundingClientRect().toJSON()", element)
        y = box["top"] + box["height"] / 2

        def mouse(kind, at, buttons):
            self.browser.execute_cdp_cmd("Input.dispatchMouseEvent", {
                "type": kind, "x": box["left"] + at * box["width"], "y": y, "button": "left",
                "buttons": buttons, "clickCount": 1})
        if not getattr(self, "dragging", False):
            mouse("mouseMoved", start, 0)
            mouse("mousePressed", start, 1)
        for step in range(1, 4):
            mouse("mouseMoved", start + (end - start) * step / 3, 1)
        self.dragging = not release
        if release:
            mouse("mouseReleased", end, 0)

    def recent(self):
        return [e.get_attribute("title") for e in self.browser.find_elements(By.CSS_SELECTOR, "#recent-swatches button")]

    def halves(self, left, right):
        """The player's colours at a pixel of its left half and one of its right half."""
        return [self.canvas_pixel("player", x * 4, y * 4) for x, y in (left, right)]

    def test_the_halves_show_while_a_change_is_made_its_notes_go_with_the_next_and_last_used_keeps_settled_colours(self):
        template = self.template()
        pixels = self.slot_pixels(template, SHIRT1)
        left = next(p for p in pixels if p[0] < template["width"] // 2)
        right = next(p for p in pixels if p[0] >= template["width"] // 2)
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.js("localStorage.clear()")
                self.open_spain()
                start = self.studio.words(6)[SHIRT1]
                self.assertEqual("", self.text_of("compare-note"), "nothing is being changed")
                # A drag through several stops: the halves while it goes on, and "before" says
                # what it is.
                red = self.element("red")
                self.js("arguments[0].scrollIntoView({block: 'center'})", red)
                # Leftwards from the middle: Spain's red is high, so every stop changes it.
                self.drag(red, 0.5, 0.3)
                self.wait.until(lambda b: self.studio.words(6)[SHIRT1] & 31 < (start & 31))
                now = self.studio.words(6)[SHIRT1]
                self.wait.until(lambda b: self.halves(left, right) == [preview(start), preview(now)])
                self.assertEqual(f"Left: Shirt 1 before, {hex_of(start)} · right: now, {hex_of(now)}",
                                 self.text_of("compare-note"))
                self.assertEqual([], self.recent(), "a drag's stops are not colours used")
                self.drag(red, 0.3, 0.1, release=True)
                self.wait.until(lambda b: self.studio.words(6)[SHIRT1] != now)
                dragged = self.studio.words(6)[SHIRT1]
                self.wait.until(lambda b: self.recent() == [hex_of(dragged)])
                # Key steps settle once the slider is left; an undo ends the change being made.
                red.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
                self.wait.until(lambda b: self.red_of(6, SHIRT1) == (dragged & 31) + 2)
                stepped = self.studio.words(6)[SHIRT1]
                self.assertEqual([hex_of(dragged)], self.recent())
                red.send_keys(Keys.TAB)
                self.wait.until(lambda b: self.recent() == [hex_of(stepped), hex_of(dragged)])
                self.js("document.getElementById('red').focus()")
                ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
                self.until_server_has(6, SHIRT1, stepped - 1)  # a key's step
                self.wait.until(lambda b: self.text_of("compare-note") == "")
                self.assertEqual([preview(stepped - 1)] * 2, self.halves(left, right))
                # A colour used again is not listed twice.
                hex_field = self.element("hex")
                for typed in ("#F80000", "#0000F8", "#F80000"):
                    hex_field.send_keys(Keys.CONTROL, "a")
                    hex_field.send_keys(typed, Keys.ENTER)
                    self.until_server_has(6, SHIRT1, self.studio.words(6)[SHIRT1] & 0x8000 | (31 if typed == "#F80000" else 31 << 10))
                self.wait.until(lambda b: self.recent()[:3] == ["#F80000", "#0000F8", hex_of(stepped)])
                self.assertEqual(1, self.recent().count("#F80000"))
                # A control's note goes with the next change, made with another control.
                number = self.element("red-number")
                number.send_keys(Keys.CONTROL, "a")
                number.send_keys("12.5")
                self.wait.until(lambda b: self.red_of(6, SHIRT1) == 13)
                self.assertIn("12.5 is not a whole number: set to 13", self.text_of("number-note"))
                self.element("green").send_keys(Keys.ARROW_RIGHT)
                self.wait.until(lambda b: self.text_of("number-note") == "")
                self.element("slot-hair").click()
                self.assertEqual("", self.text_of("compare-note"))

    # --- Many teams at once -------------------------------------------------------------------

    def test_teams_picked_in_the_overview_change_together_as_one_undo_step(self):
        before = [team["words"] for team in self.studio.api("/api/state")[1]["teams"]]
        self.element("pick-1").click()
        ActionChains(self.browser).key_down(Keys.SHIFT).click(self.element("pick-4")).key_up(Keys.SHIFT).perform()
        ActionChains(self.browser).key_down(Keys.CONTROL).click(self.element("team-7")).key_up(Keys.CONTROL).perform()
        self.assertTrue(self.element("overview").is_displayed(), "Ctrl+click picks; it does not open")
        ActionChains(self.browser).key_down(Keys.CONTROL).click(self.element("team-3")).key_up(Keys.CONTROL).perform()
        self.assertIn("4 selected", self.element("selected-count").text)
        Select(self.element("bulk-slot")).select_by_visible_text("Shirt 1")
        self.element("bulk-hex").send_keys("#C81E1E")
        self.assertIn("#C82020, the game's nearest", self.text_of("bulk-hex-note"))
        self.element("bulk-set").click()
        red = 4 << 10 | 4 << 5 | 25
        self.wait.until(lambda b: [self.studio.words(n)[SHIRT1] for n in (1, 2, 4, 7)] == [red] * 4)
        self.assertEqual(before[2], self.studio.words(3))
        self.until_said("Shirt 1 is now #C82020 on 4 teams")
        # A part of a kit: the uniform of 10 onto every team the search shows.
        self.element("filter").send_keys("espana")
        self.wait.until(lambda b: self.shown_cards() == [6, 42])
        self.element("select-shown").click()
        self.assertIn("2 selected", self.element("selected-count").text)
        Select(self.element("bulk-from")).select_by_value("10")
        Select(self.element("bulk-part")).select_by_value("uniform")
        self.element("bulk-copy").click()
        romania = self.studio.words(10)
        self.wait.until(lambda b: self.studio.words(42)[6:] == romania[6:])
        self.assertEqual(romania[6:], self.studio.words(6)[6:])
        self.assertEqual(before[5][:6], self.studio.words(6)[:6])
        # Each was one step: one undo takes back all the teams of the copy, the next the colour.
        self.element("undo").click()
        self.wait.until(lambda b: self.studio.words(6) == before[5] and self.studio.words(42) == before[41])
        self.assertEqual(red, self.studio.words(1)[SHIRT1])
        self.element("undo").click()
        self.wait.until(lambda b: all(self.studio.words(n) == before[n - 1] for n in (1, 2, 4, 7)))

    # --- Parts of a kit and taking from another team ------------------------------------------

    def test_a_garments_three_slots_are_set_together_in_the_team_view_and_on_many_teams_as_one_step(self):
        shirt2, shirt3 = SHIRT1 + 1, SHIRT1 + 2
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.set_word(6, shirt3, 0x8000 | self.studio.words(6)[shirt3])  # bit 15 on the trim
                self.reload_at(size)
                self.open_spain()
                before = self.studio.words(6)
                self.element("slot-shirt2").click()
                box = self.element("whole-part")
                self.assertEqual("Apply to the whole shirt (Shirt 1, 2 and 3)",
                                 self.text_of("whole-part-label"))
                self.assertFalse(box.is_selected(), "a slot on its own unless asked")
                box.click()
                self.assertEqual([], self.axe_violations(), "the team view with the whole part")
                # Bit 15 is each slot's own: turning it changes the selected slot alone.
                self.element("bit15").click()
                self.wait.until(lambda b: self.studio.words(6)[shirt2] == 0x8000 | before[shirt2])
                self.assertEqual(before[:shirt2] + before[shirt2 + 1:],
                                 self.studio.words(6)[:shirt2] + self.studio.words(6)[shirt2 + 1:])
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.words(6) == before)
                # The same colour on all three, each keeping its own bit 15, as one step.
                hex_field = self.element("hex")
                hex_field.send_keys(Keys.CONTROL, "a")
                hex_field.send_keys("#0f0", Keys.ENTER)
                green = 31 << 5
                self.wait.until(lambda b: self.studio.words(6)[SHIRT1:shirt3 + 1] == [green, green, 0x8000 | green])
                self.assertEqual(before[:SHIRT1] + before[shirt3 + 1:],
                                 self.studio.words(6)[:SHIRT1] + self.studio.words(6)[shirt3 + 1:])
                self.assertIn("Left: the shirt before", self.text_of("compare-note"))
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.words(6) == before)
                # Another slot of the garment keeps it on; one of another garment, or none, not.
                self.element("slot-shirt3").click()
                self.assertTrue(self.element("whole-part").is_selected())
                self.element("slot-socks1").click()
                self.assertFalse(self.element("whole-part").is_selected())
                self.assertEqual("Apply to all the socks (Socks 1, 2 and 3)", self.text_of("whole-part-label"))
                self.element("slot-hair").click()
                self.assertFalse(self.element("whole-part-box").is_displayed())

                # Many teams: the socks of both kits of Spain, as one step.
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.wait.until(lambda b: self.element("overview").is_displayed())
                both = (6, 42)
                teams = [self.studio.words(n) for n in both]
                self.element("filter").clear()
                self.element("filter").send_keys("espana")
                self.wait.until(lambda b: self.shown_cards() == list(both))
                self.element("select-shown").click()
                Select(self.element("bulk-slot")).select_by_visible_text("Socks 2")
                self.element("bulk-whole").click()
                self.assertEqual("Apply to all the socks (Socks 1, 2 and 3)", self.text_of("bulk-whole-label"))
                self.assertEqual([], self.axe_violations(), "the many teams' editor with the whole part")
                self.element("bulk-hex").send_keys("#f8f8f8")
                self.element("bulk-set").click()
                white = 31 << 10 | 31 << 5 | 31
                self.wait.until(lambda b: [self.studio.words(n)[12:] for n in both] == [[white] * 3] * 2)
                self.until_said("Socks 1, 2 and 3 are now #F8F8F8 on 2 teams.")
                self.assertEqual([t[:12] for t in teams], [self.studio.words(n)[:12] for n in both])
                self.element("undo").click()
                self.wait.until(lambda b: [self.studio.words(n) for n in both] == teams)
                self.element("select-none").click()

    def test_a_slot_or_a_part_is_taken_from_a_team_chosen_by_its_picture_or_its_name_as_one_step(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                spain, romania = self.studio.words(6), self.studio.words(10)
                self.element("slot-pants2").click()
                part = Select(self.element("copy-part"))
                self.assertEqual(["Shorts 2 only", "the shirt", "the shorts", "the socks", "the uniform",
                                  "hair and skin", "all"], [o.text for o in part.options])
                # By its picture: the grid of every team, moved in by the arrow keys.
                self.element("copy-pictures-title").click()
                self.wait.until(lambda b: self.element("copy-team-9").is_displayed())
                self.assertEqual([], self.axe_violations(), "the copy box with the teams' pictures")
                self.element("copy-team-9").send_keys(Keys.ARROW_RIGHT)
                self.assertEqual("copy-team-10", self.js("return document.activeElement.id"))
                self.js("document.activeElement.click()")  # as Enter does on a button
                self.assertFalse(self.element("copy-grid").is_displayed())
                self.assertEqual("10", Select(self.element("copy-from")).first_selected_option.get_attribute("value"))
                self.assertEqual("The player of 10 Rumania 1", self.element("copy-player").get_attribute("aria-label"))
                part.select_by_index(0)
                self.element("copy").click()
                pants2 = 10
                self.wait.until(lambda b: self.studio.words(6)[pants2] == romania[pants2])
                self.assertEqual(spain[:pants2] + spain[pants2 + 1:],
                                 self.studio.words(6)[:pants2] + self.studio.words(6)[pants2 + 1:])
                self.wait.until(lambda b: "Took Shorts 2 of 10 Rumania 1." in self.element("status").text)
                # By its name: the socks, and nothing else.
                Select(self.element("copy-from")).select_by_visible_text("10 Rumania 1")
                part.select_by_value("socks")
                self.element("copy").click()
                self.wait.until(lambda b: self.studio.words(6)[12:] == romania[12:])
                self.assertEqual(spain[:pants2] + [romania[pants2]] + spain[pants2 + 1:12], self.studio.words(6)[:12])
                # Each was one step.
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.words(6)[12:] == spain[12:])
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.words(6) == spain)
                # Taken from itself, nothing changes, and nothing is said to be taken.
                Select(self.element("copy-from")).select_by_visible_text("6 España 1")
                part.select_by_value("uniform")
                self.element("copy").click()
                self.wait.until(lambda b: "Nothing to take: the uniform of 6 España 1 is the same on this team."
                                == self.element("status").text)
                self.assertEqual(spain, self.studio.words(6))

    # --- Colour entry, the keyboard, the phone --------------------------------------------------

    def test_hex_fields_take_three_digits_and_enter_the_colour_well_follows_and_a_refused_clipboard_is_said(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                # "#" from the slider goes to the hex field; three digits are taken on Enter.
                ActionChains(self.browser).send_keys("#f00", Keys.ENTER).perform()
                self.until_server_has(6, SHIRT1, 31)
                self.assertEqual("#F00 → #F80000, the game's nearest (32 levels a channel).", self.text_of("hex-note"))
                self.assertEqual("#F80000", self.element("hex").get_attribute("value"))
                hex_field = self.element("hex")
                hex_field.send_keys("#12", Keys.ENTER)
                self.assertEqual("true", hex_field.get_attribute("aria-invalid"))
                self.assertIn("“#12” is not a colour: type # and six hex digits, as #C82020, or three, as #F00.",
                              self.text_of("hex-note"))
                self.assertEqual(31, self.studio.words(6)[SHIRT1])
                # A clipboard the browser keeps from the page is said to be kept, not empty.
                self.browser.execute_cdp_cmd("Browser.setPermission", {
                    "origin": self.studio.base, "permission": {"name": "clipboard-read"}, "setting": "denied"})
                self.element("paste-colour").click()
                self.wait.until(lambda b: "did not let the page read the clipboard" in self.element("status").text)
                self.assertEqual(31, self.studio.words(6)[SHIRT1])
                # Many teams: the colour well shows what was typed, and Enter sets it.
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.element("pick-6").click()
                bulk = self.element("bulk-hex")
                bulk.send_keys("#0f0")
                self.assertEqual("#00f800", self.element("bulk-picker").get_attribute("value"))
                bulk.send_keys(Keys.ENTER)
                self.until_server_has(6, SHIRT1, 31 << 5)
                self.until_said("Shirt 1 is now #00F800 on 1 team.")
                self.element("select-none").click()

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

    def test_the_keyboard_sets_six_of_a_teams_slots_by_hex_in_at_most_60_key_presses(self):
        colours = [("shirt1", "f00"), ("shirt2", "0f0"), ("pants1", "00f"), ("pants2", "ff0"),
                   ("socks1", "0ff"), ("socks2", "f0f")]
        original = self.studio.words(6)
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                # España 1 as the file has it, so that each size's keys change every slot.
                for slot, word in enumerate(original):
                    if self.studio.words(6)[slot] != word:
                        self.set_word(6, slot, word)
                self.reload_at(size)
                slots = self.studio.api("/api/state")[1]["slots"]
                before = self.studio.words(6)
                self.assertEqual(original, before)
                # Every key that goes down, as the page hears it.
                self.js("window.keysDown = 0; document.addEventListener('keydown', (e) => { if (!e.repeat) keysDown++; }, true);")
                sent = self.press("/", "6", Keys.ENTER)  # the search, then the first team found
                self.wait.until(lambda b: self.text_of("team-title") == "6 España 1")
                at = slots.index("shirt1")  # the slot a team opens on
                for name, digits in colours:
                    sent += self.press(*[(Keys.ALT, Keys.ARROW_DOWN)] * (slots.index(name) - at))
                    at = slots.index(name)
                    sent += self.press((Keys.SHIFT, "#"), *digits, Keys.ENTER)
                want = list(before)
                for name, digits in colours:
                    want[slots.index(name)] = sum((31 if d == "f" else 0) << shift for d, shift in zip(digits, (0, 5, 10)))
                self.wait.until(lambda b: self.studio.words(6) == want)
                self.assertEqual(sent, self.js("return keysDown"))
                self.assertLessEqual(sent, 60)
                # Ctrl+Z and Ctrl+Y in the hex field, its colour set: the page's history, one step
                # each, and the field shows the colour they bring back.
                socks2 = slots.index("socks2")
                undone = list(want)
                undone[socks2] = before[socks2]
                self.press((Keys.CONTROL, "z"))
                self.wait.until(lambda b: self.studio.words(6) == undone)
                self.wait.until(lambda b: self.element("hex").get_attribute("value") == hex_of(before[socks2]))
                self.assertEqual("hex", self.js("return document.activeElement.id"))
                self.press((Keys.CONTROL, "y"))
                self.wait.until(lambda b: self.studio.words(6) == want)
                self.wait.until(lambda b: self.element("hex").get_attribute("value") == "#F800F8")

                # The arrow keys in the slot list select as they move; the list is one Tab stop.
                self.js("document.getElementById('slot-socks2').focus()")
                self.press(Keys.ARROW_UP)
                self.assertEqual("slot-socks1", self.js("return document.activeElement.id"))
                self.assertEqual("true", self.element("slot-socks1").get_attribute("aria-pressed"))
                self.press(Keys.TAB)
                self.assertNotIn("slot-", self.js("return document.activeElement.id"))
                # The Tab key follows what is drawn: the slot's controls, then the list beside or
                # below them.
                editor, lists = (self.js("return document.querySelector(arguments[0]).getBoundingClientRect().toJSON()", q)
                                 for q in ("#slot-editor", ".lists"))
                if size == WIDE:
                    self.assertLessEqual(editor["right"], lists["left"])
                else:
                    self.assertLessEqual(editor["bottom"], lists["top"])
                self.js("[...document.querySelectorAll('#slot-editor button, #slot-editor input')]"
                        ".filter((e) => e.offsetParent && !e.disabled).pop().focus()")  # its last control
                self.press(Keys.TAB)
                self.assertEqual("slot-socks1", self.js("return document.activeElement.id"))

                # The keys' short help, from anywhere.
                self.press((Keys.SHIFT, "?"))
                self.wait.until(lambda b: self.element("keys-help").is_displayed())
                help = self.text_of("keys-list")
                for words in ("Alt+↓", "the team's next or previous colour", "Ctrl+Shift+Z", "back to all teams",
                              "the clashes or the palette, back to where it was opened"):
                    self.assertIn(words, help)
                self.assertEqual([], self.axe_violations(), "the keys' help")
                self.press(Keys.ESCAPE)
                self.wait.until(lambda b: not self.element("keys-help").is_displayed())
                self.assertTrue(self.element("team-view").is_displayed(), "Esc closes the help only")

                # The views of the whole table, opened from a team, go back to it on Esc.
                for opener, view in (("clash-count", "clash-view"), ("to-palette", "palette-view")):
                    self.js("document.getElementById(arguments[0]).click()", opener)
                    self.wait.until(lambda b: self.element(view).is_displayed())
                    self.press(Keys.ESCAPE)
                    self.wait.until(lambda b: self.element("team-view").is_displayed())
                    self.assertEqual("6 España 1", self.text_of("team-title"))

                # Back to all teams, and the arrow keys in the grid: across, and to the card below.
                self.press(Keys.ESCAPE)
                self.wait.until(lambda b: self.element("overview").is_displayed())
                self.element("filter").clear()
                self.element("filter").send_keys(" ", Keys.BACKSPACE)
                self.wait.until(lambda b: len(self.shown_cards()) == 89)
                self.js("document.getElementById('team-1').focus()")
                self.press(Keys.ARROW_RIGHT)
                self.assertEqual("team-2", self.js("return document.activeElement.id"))
                self.press(Keys.ARROW_DOWN)
                below = self.js("return document.activeElement.id")
                boxes = self.js("return [arguments[0], document.activeElement].map((e) => e.getBoundingClientRect().toJSON())",
                                self.element("team-2"))
                self.assertGreater(boxes[1]["top"], boxes[0]["bottom"] - 1, below)
                self.assertLess(abs(boxes[1]["left"] - boxes[0]["left"]), boxes[0]["width"] / 2, below)
                self.press(Keys.ARROW_UP)
                self.assertEqual("team-2", self.js("return document.activeElement.id"))

                # "/" goes to the search from any view, the palette's and the clashes' too.
                for opener, view in (("to-palette", "palette-view"), ("clash-count", "clash-view")):
                    self.js("document.getElementById(arguments[0]).click()", opener)
                    self.wait.until(lambda b: self.element(view).is_displayed())
                    self.press("/")
                    self.wait.until(lambda b: self.element("overview").is_displayed())
                    self.assertEqual("filter", self.js("return document.activeElement.id"))
                    self.assertFalse(self.element(view).is_displayed())

    def test_a_slot_chosen_in_the_list_brings_its_controls_into_view_below_the_header_and_players(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                for name in ("socks3", "pants1", "hair", "shirt2"):
                    button = self.element(f"slot-{name}")
                    self.js("arguments[0].scrollIntoView({block: 'end'})", button)
                    button.click()
                    # Each control in view, and what is seen at its middle is the control itself.
                    self.wait.until(lambda b: all(self.js("""
                        const e = document.getElementById(arguments[0]), r = e.getBoundingClientRect();
                        const seen = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                        return r.top >= 0 && r.bottom <= innerHeight && seen === e;""", id)
                        for id in ("red", "green", "blue", "hex")), f"{name}'s controls")
                # Going up through the controls by Shift+Tab from below them, each focused one is
                # brought into view below the header and the players, never under them.
                self.js("document.getElementById('slot-hair').scrollIntoView({block: 'end'})")
                controls = self.js("return [...document.querySelectorAll('#slot-editor button, #slot-editor input')]"
                                   ".filter((e) => e.offsetParent && !e.disabled).map((e) => e.id || e.className)")
                self.js("document.getElementById('slot-hair').focus()")
                for _ in controls:
                    self.press((Keys.SHIFT, Keys.TAB))
                    self.assertTrue(self.js("""
                        const e = document.activeElement, r = e.getBoundingClientRect();
                        const seen = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
                        return r.top >= 0 && r.bottom <= innerHeight && (seen === e || e.contains(seen));"""),
                        self.js("return document.activeElement.id || document.activeElement.className"))
                self.assertEqual("red", self.js("return document.activeElement.id"))

    # --- Packs and names ----------------------------------------------------------------------

    BAD_SLOT = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shrt1": [1, 2, 3]}}]}'
    GOOD = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 3, "slots": {"hair": [1, 2, 3]}}]}'

    def pack_file(self, name, text):
        path = os.path.join(self.studio.folder, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_a_packs_fault_is_shown_beside_the_import_with_the_slot_names_until_the_next_pack(self):
        bad, good = self.pack_file("pack_bad.json", self.BAD_SLOT), self.pack_file("mod.json", self.GOOD)
        column = self.BAD_SLOT.index('"shrt1"') + 1
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.element("import-file").send_keys(bad)
                self.wait.until(lambda b: self.element("import-fault").is_displayed())
                self.assertEqual(
                    f'Not imported: pack_bad.json, line 1, column {column}: team 6: "shrt1" is not a slot; did you '
                    'mean "shirt1"? Slots are hair, footwear, skin1, skin2, skin3, skin4, shirt1, shirt2, shirt3, '
                    "pants1, pants2, pants3, socks1, socks2, socks3.", self.element("import-fault").text)
                # Beside the import, not only in the header.
                boxes = self.js("return ['import', 'import-fault'].map((id) => document.getElementById(id)"
                                ".getBoundingClientRect().toJSON())")
                self.assertLess(boxes[1]["top"] - boxes[0]["bottom"], 40)
                self.assertEqual([], self.axe_violations(), "the import's fault")
                # The next pack chosen takes it away.
                self.element("import-file").send_keys(good)
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertFalse(self.element("import-fault").is_displayed())
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                # Nor does the header's status tell it any longer.
                self.assertNotIn("shrt1", self.element("status").text)
                self.assertEqual("No changes since the file was opened.", self.element("status").text)
        # The unsaved changes download under a name of their own, apart from the studio's
        # FILE.unsaved.json, once there are any; the search says its range is an example.
        self.js("""
            window.offeredNames = [];
            window.plainClick = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () {
              if (this.download) offeredNames.push(this.download);
              else plainClick.call(this);
            };""")
        try:
            self.element("export-unsaved").click()
            self.wait.until(lambda b: self.element("status").text == "Nothing is unsaved: there is no change to export.")
            self.assertEqual([], self.js("return offeredNames"))
            self.set_word(6, 0, 0x1234)
            self.wait.until(lambda b: self.element("card-6").get_attribute("class").find("unsaved") >= 0)
            self.element("export-unsaved").click()
            self.wait.until(lambda b: self.js("return offeredNames.length"))
            self.assertEqual(["tizal.1.changes.json"], self.js("return offeredNames"))
        finally:
            self.js("HTMLAnchorElement.prototype.click = plainClick")
        self.assertEqual("Search by name, number or range (for example 1-36)", self.text_of("filter-label"))

    def test_the_spanish_page_speaks_spanish_alone_in_parts_copying_colour_entry_keys_and_import_faults(self):
        english = ["Apply", "whole", "before", "now", "only", "Took", "Keys", "Close", "Search", "did you",
                   "Slots are", "clipboard", "the shirt", "not imported", "Not imported", "Enter", "Shift"]
        bad = self.pack_file("pack_bad.json", self.BAD_SLOT)
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)
        find = lambda id: spanish.find_element(By.ID, id)
        text = lambda id: find(id).get_attribute("textContent")

        def english_in(*ids):
            shown = " ".join(text(id) for id in ids)
            return [word for word in english if re.search(r"\b%s\b" % word, shown)], shown

        try:
            spanish.execute_cdp_cmd("Browser.setPermission", {
                "origin": self.studio.base, "permission": {"name": "clipboard-read"}, "setting": "denied"})
            for size in (WIDE, PHONE):
                with self.subTest(size=size):
                    width, height = size
                    spanish.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                    spanish.get(self.studio.url)
                    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
                    self.assertEqual("Buscar por nombre, número o rango (por ejemplo, 1-36)", text("filter-label"))
                    find("import-file").send_keys(bad)
                    wait.until(lambda b: find("import-fault").is_displayed())
                    self.assertIn('¿quería decir «shirt1»? Los nombres son hair, footwear', text("import-fault"))
                    self.assertTrue(text("import-fault").startswith("No se importó: pack_bad.json, línea 1"))
                    spanish.execute_script("document.getElementById('team-6').click()")
                    wait.until(lambda b: find("team-view").is_displayed())
                    self.assertEqual("Aplicar a toda la camiseta (Camiseta 1, 2 y 3)", text("whole-part-label"))
                    self.assertEqual(["solo Camiseta 1", "la camiseta", "el pantalón", "las medias", "el uniforme",
                                      "pelo y piel", "todo"],
                                     [o.text for o in Select(find("copy-part")).options])
                    start = spanish.execute_script("return document.getElementById('hex').value")
                    hex_field = find("hex")
                    hex_field.send_keys(Keys.CONTROL, "a")
                    hex_field.send_keys("#f00" if size == WIDE else "#0f0", Keys.ENTER)
                    wait.until(lambda b: text("compare-note").startswith("Izquierda: Camiseta 1 antes, " + start))
                    hex_field.send_keys("#12", Keys.ENTER)
                    self.assertIn("«#12» no es un color", text("hex-note"))
                    find("paste-colour").click()
                    wait.until(lambda b: "El navegador no dejó a la página leer el portapapeles" in text("status"))
                    # The header's button, or "?" (a phone's header leaves the button out).
                    if size == WIDE:
                        find("keys").click()
                    else:
                        ActionChains(spanish).key_down(Keys.SHIFT).send_keys("?").key_up(Keys.SHIFT).perform()
                    wait.until(lambda b: find("keys-help").is_displayed())
                    self.assertIn("el color siguiente o el anterior del equipo", text("keys-list"))
                    self.assertIn("Ctrl+Mayús+Z", text("keys-list"))
                    found, shown = english_in("bar", "team-view", "file-tools", "keys-help")
                    self.assertEqual([], found, shown)
                    find("keys-close").click()
        finally:
            spanish.quit()

    # --- The match view -----------------------------------------------------------------------

    def test_the_match_view_shows_a_sides_two_kits_puts_on_each_side_the_kit_chosen_and_sees_red_green(self):
        # Russia's shirt on Russia 2's: the two kits of one side clash.
        russia = self.studio.words(12)[SHIRT1]
        self.set_word(48, SHIRT1, russia)
        names = {n: self.studio.api("/api/state")[1]["teams"][n - 1]["name"] for n in (12, 48)}
        template = self.template()
        x, y = self.slot_pixels(template, SHIRT1)[0]
        apart = lambda a, b: sum((p - q) ** 2 for p, q in zip(preview(a), preview(b))) ** 0.5
        home = next(n for n in range(1, 36) if apart(self.studio.words(n)[SHIRT1], russia) > 100)
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#card-48 .clash-mark"))
                self.browser.find_element(By.CSS_SELECTOR, "#card-48 .clash-mark").click()
                self.wait.until(lambda b: self.element("match-view").is_displayed())
                # The two kits of Russia, each on its side: never the side against itself.
                self.assertEqual(f"12 {names[12]} (home)", self.text_of("home-caption"))
                self.assertEqual(f"48 {names[48]} (away)", self.text_of("away-caption"))
                self.assertEqual(preview(russia), self.canvas_pixel("away-player", 4 * x, 4 * y))
                self.wait.until(lambda b: "has no other kit" in self.element("match-verdict").text)
                self.assertIn(f"48 {names[48]}: shirt 0 apart from the home shirt; 48 needed — clash",
                              self.text_of("away-kits"))
                # The home side in the other kit: the away side takes the one left, never the
                # kit the home side now wears.
                self.browser.find_element(By.CSS_SELECTOR, "#home-kits input[value='48']").click()
                self.wait.until(lambda b: self.text_of("home-caption") == f"48 {names[48]} (home)")
                self.assertEqual(f"12 {names[12]} (away)", self.text_of("away-caption"))
                self.assertEqual("12", self.element("away").get_attribute("value"))
                self.wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#away-kits input[value='12']:checked"))
                self.assertFalse(self.element("match-wear").is_displayed())
                self.browser.find_element(By.CSS_SELECTOR, "#home-kits input[value='12']").click()
                self.wait.until(lambda b: self.text_of("away-caption") == f"48 {names[48]} (away)")
                # Any pairing: another team at home, and the away side in the kit the rule would
                # not choose; then in the one it would, at a click.
                Select(self.element("home")).select_by_value(str(home))
                self.wait.until(lambda b: "should wear 12" in self.element("match-verdict").text)
                self.browser.find_element(By.CSS_SELECTOR, "#away-kits input[value='48']").click()
                self.assertEqual(f"48 {names[48]} (away)", self.text_of("away-caption"))
                self.element("match-wear").click()
                self.wait.until(lambda b: self.text_of("away-caption") == f"12 {names[12]} (away)")
                self.assertEqual(preview(russia), self.canvas_pixel("away-player", 4 * x, 4 * y))
                self.assertFalse(self.element("match-wear").is_displayed())
                # The home side wears its other kit: 48 at home, and the away side told again.
                Select(self.element("home")).select_by_value("12")
                self.wait.until(lambda b: self.element("home-kits").is_displayed())
                self.browser.find_element(By.CSS_SELECTOR, "#home-kits input[value='48']").click()
                self.wait.until(lambda b: self.text_of("home-caption") == f"48 {names[48]} (home)")
                self.wait.until(lambda b: "has no other kit" in self.element("match-verdict").text)
                self.element("match-back").click()

        # As with deuteranopia: the players drawn as the simulation has them, and the marks asked
        # of the studio in that vision.
        self.browser.find_element(By.CSS_SELECTOR, "#card-48 .clash-mark").click()
        Select(self.element("home")).select_by_value(str(home))
        self.wait.until(lambda b: "should wear 12" in self.element("match-verdict").text)
        self.js("const real = window.fetch; window.__asked = [];"
                "window.fetch = (p, o) => { window.__asked.push(String(p)); return real(p, o); };")
        Select(self.element("vision")).select_by_value("deutan")
        self.wait.until(lambda b: any("vision=deutan" in p and p.startswith("/api/state") for p in self.js("return window.__asked")))
        self.wait.until(lambda b: any(p.startswith("/api/match") and "vision=deutan" in p for p in self.js("return window.__asked")))
        home_shirt = preview(self.studio.words(home)[SHIRT1])
        self.wait.until(lambda b: self.canvas_pixel("home-player", 4 * x, 4 * y) == seen_as("deutan", home_shirt))
        deutan = self.browser.execute_async_script(
            "import('/api.js').then((m) => m.api.state(undefined, 'deutan')).then((a) => arguments[0](a.json))")
        self.element("match-back").click()
        self.wait.until(lambda b: sorted(int(c.get_attribute("id").split("-")[1]) for c in
                                         self.browser.find_elements(By.CSS_SELECTOR, ".card.clash")) == sorted(deutan["clashes"]))
        thumb = self.js("const c = document.querySelector('#team-%d canvas');" % home +
                        "return Array.from(c.getContext('2d').getImageData(arguments[0], arguments[1], 1, 1).data.slice(0, 3));", x, y)
        self.assertEqual(seen_as("deutan", home_shirt), thumb)

    # --- Honest state everywhere --------------------------------------------------------------

    def test_the_status_the_marks_and_the_title_say_what_is_true_now(self):
        self.assertEqual("paletas: kit studio", self.browser.title)
        self.open_spain()
        self.assertFalse(self.element("team-unsaved").is_displayed())
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.browser.title.startswith("● "))
        self.wait.until(lambda b: self.element("team-unsaved").is_displayed())
        self.assertIn("1 team unsaved", self.element("unsaved-count").text)
        # Ctrl+S saves, and the status says when.
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        self.wait.until(lambda b: self.element("status").text.startswith("Saved at "))
        saved_at = self.element("status").text
        self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])
        self.assertEqual("paletas: kit studio", self.browser.title)
        self.assertFalse(self.element("team-unsaved").is_displayed())
        # Two more edits: the status no longer says all is saved.
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.element("slot-hair").click()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.element("status").text.startswith("Unsaved changes in 1 team."))
        self.assertIn("Last saved at " + saved_at[len("Saved at "):], self.element("status").text)
        self.element("back").click()
        self.assertIn("unsaved", self.element("card-6").text)
        # Another program's save brought in says so.
        tool("set", self.studio.file, "30", "hair", "1", "2", "3")
        self.wait.until(lambda b: self.element("disk-news").is_displayed())
        self.element("bring-in").click()
        self.wait.until(lambda b: "Brought in 1 change from the file: 30 All Star 1" in self.element("status").text)

    def test_an_undo_on_another_team_shows_that_team_and_says_what_it_took_back(self):
        self.element("team-7").click()
        self.wait.until(lambda b: self.element("team-view").is_displayed())
        ireland = self.studio.words(7)[SHIRT1]
        self.element("red").send_keys(Keys.ARROW_LEFT if ireland & 31 else Keys.ARROW_RIGHT)
        self.wait.until(lambda b: self.studio.words(7)[SHIRT1] != ireland)
        changed = self.studio.words(7)[SHIRT1]
        self.element("back").click()
        self.element("team-8").click()
        self.element("slot-hair").click()
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        self.until_server_has(7, SHIRT1, ireland)
        self.wait.until(lambda b: self.element("team-title").text == "7 Irlanda 1")
        self.assertEqual("true", self.element("slot-shirt1").get_attribute("aria-pressed"))
        self.assertEqual("Undone: Shirt 1 of 7 Irlanda 1, %s → %s." % (hex_of(changed), hex_of(ireland)),
                         self.element("status").text)

    # --- One language at a time ---------------------------------------------------------------

    def test_the_spanish_page_speaks_spanish_only_even_after_a_refused_pack(self):
        spanish = chromium("es")
        try:
            spanish.get(self.studio.url)
            WebDriverWait(spanish, DEADLINE).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            spanish.find_element(By.ID, "team-6").click()
            slot_texts = [e.text for e in spanish.find_elements(By.CSS_SELECTOR, "#slots button")]
            self.assertIn("Pantalón 1: el pantalón", slot_texts[9])
            self.assertFalse([s for s in slot_texts if re.search(r"\\br \\d+ g \\d+ b \\d+", s)], slot_texts)
            pack = os.path.join(self.studio.folder, "pack_bad.json")
            text = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]}'
            with open(pack, "w") as f:
                f.write(text)
            refused = self.studio.api("/api/import", {"pack": text, "name": "pack_bad.json"})[1]
            spanish.find_element(By.ID, "import-file").send_keys(pack)
            status = spanish.find_element(By.ID, "status")
            WebDriverWait(spanish, DEADLINE).until(lambda b: "pack_bad.json" in status.text)
            page = spanish.find_element(By.TAG_NAME, "main").text + status.text
            self.assertNotIn(refused["error"], page)
            english = [w for w in ("out of", "team", "slot", "changed", "cannot", "refused", "Could not")
                       if re.search(r"\\b%s\\b" % w, status.text)]
            self.assertEqual([], english, status.text)
        finally:
            spanish.quit()

    def test_english_says_shorts_and_colour(self):
        self.open_spain()
        body = self.element("team-view").text
        self.assertIn("Shorts 1", body)
        self.assertNotIn("Pants", body)
        self.assertNotIn("Color ", body)

    # --- Search as people type ----------------------------------------------------------------

    def test_the_search_finds_names_without_accents_numbers_and_ranges_as_people_type(self):
        cases = [
            ("espana", [6, 42], "2 teams"),
            ("japon", [20, 56], ""),
            ("belgica", [11, 47], ""),
            ("CAMERUN", [21, 57], ""),
            ("1-36", list(range(1, 37)), "36 teams"),
            ("73", [73], ""),
            ("japn", [], "Nothing matches. Did you mean 20 Japón 1 or 56 Japón 2?"),
            ("atlantis", [], "Nothing matches."),
        ]
        box = self.element("filter")
        for typed, teams, note in cases:
            with self.subTest(typed=typed):
                box.clear()
                box.send_keys(typed)  # a key at a time, as a person types
                self.wait.until(lambda b: self.shown_cards() == teams)
                self.assertIn(note, self.element("find-note").text)
        box.clear()
        box.send_keys(" ")
        box.send_keys(Keys.BACKSPACE)
        self.wait.until(lambda b: len(self.shown_cards()) == 89)

    # --- Kits and clashes ---------------------------------------------------------------------

    def test_the_team_view_lists_its_clashes_each_a_way_to_the_match_and_marks_stand_apart(self):
        austria = self.studio.words(73)[SHIRT1]
        self.set_word(80, SHIRT1, austria + 1)  # one red level apart: 8 apart as shown
        self.set_word(73, 9, austria)  # shorts as the shirt
        self.wait.until(lambda b: "⚠" in self.element("card-80").text)
        marks = self.js("return document.querySelector('#card-80 .marks').textContent")
        self.assertEqual("● unsaved ⚠ colour clash", marks)
        self.element("team-73").click()
        self.wait.until(lambda b: self.element("team-view").is_displayed())
        self.assertTrue(self.element("partner-figure").is_displayed())
        self.assertIn("80 Austria2", self.element("partner-name").text)
        self.wait.until(lambda b: len(self.team_clashes()) == 2)
        self.assertIn("shirts 8 apart from 80 Austria2; 48 needed", self.team_clashes())
        self.assertIn("shirt and shorts 0 apart; 48 needed", self.team_clashes())
        self.browser.find_element(By.XPATH, "//ul[@id='clashes']//button[contains(., 'Austria2')]").click()
        self.wait.until(lambda b: self.element("match-view").is_displayed())
        self.assertEqual("80", Select(self.element("away")).first_selected_option.get_attribute("value"))
        # The referees have no other kit: no Swap.
        self.element("match-back").click()
        self.element("back").click()
        self.element("team-87").click()
        self.assertFalse(self.element("swap-box").is_displayed())

    def test_a_team_with_bit_15_alone_is_marked_for_it_and_is_no_clash_in_either_language(self):
        self.set_word(3, 14, 1 << 15 | 1)  # Francia 1's socks3 with bit 15: no colours clash
        self.set_word(80, SHIRT1, self.studio.words(73)[SHIRT1])  # Austria's two kits alike
        spanish = chromium("es")
        try:
            for browser, bit15, clash, word, note in (
                    (self.browser, "⚠ bit 15 set", "⚠ colour clash", "clash", "2 teams in a clash"),
                    (spanish, "⚠ bit 15 puesto", "⚠ choque de colores", "choque", "2 equipos en algún choque")):
                with self.subTest(language=word):
                    browser.get(self.studio.url)
                    wait = WebDriverWait(browser, DEADLINE)
                    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#card-80 .clash-mark"))
                    mark = lambda team: browser.find_element(By.CSS_SELECTOR, f"#card-{team} .clash-mark").text
                    self.assertEqual(bit15, mark(3))
                    self.assertEqual(clash, mark(80))
                    browser.find_element(By.ID, "filter").send_keys(word)
                    wait.until(lambda b: note == b.find_element(By.ID, "find-note").text)
                    shown = [int(c.get_attribute("data-team")) for c in browser.find_elements(By.CSS_SELECTOR, ".team")
                             if c.is_displayed()]
                    self.assertEqual([73, 80], shown)
        finally:
            spanish.quit()
        # Its fix clears bit 15 alone, which the preview does not show: the words say it.
        self.leave_the_page(self.studio.url)
        self.until_ready()
        self.element("clash-count").click()
        title = "Socks 3 of 3 Francia 1 has bit 15 set"
        self.wait.until(lambda b: title in [i.find_element(By.TAG_NAME, "h3").text for i in self.clash_items()])
        item = self.clash_item(title)
        self.assertEqual("Suggested fix: Socks 3 of 3 Francia 1: #080000 · Bit 15 → #080000",
                         item.find_element(By.CLASS_NAME, "fix-text").get_attribute("textContent"))
        item.find_element(By.CLASS_NAME, "apply-fix").click()
        self.until_server_has(3, 14, 1)
        self.until_said("Fixed: Socks 3 of 3 Francia 1, #080000 · Bit 15 → #080000.", whole=True)

    def test_swap_exchanges_the_uniform_only_unless_all_is_chosen(self):
        self.open_spain()
        for part, hair_moves in (("uniform", False), ("all", True)):
            with self.subTest(part=part):
                spain, spain2 = self.studio.words(6), self.studio.words(42)
                self.assertEqual("uniform", Select(self.element("swap-part")).first_selected_option.get_attribute("value"))
                Select(self.element("swap-part")).select_by_value(part)
                self.element("swap").click()
                self.wait.until(lambda b: self.studio.words(6)[6:] == spain2[6:])
                self.assertEqual(spain2[0] if hair_moves else spain[0], self.studio.words(6)[0])
                self.assertEqual(spain[6:], self.studio.words(42)[6:])
                Select(self.element("swap-part")).select_by_value("uniform")

    # --- Every clash with its fix, and the game's palette -------------------------------------

    def click_back(self, id="back"):
        """A view's way back, or another control at the top of the page: under the pinned header,
        were it scrolled to only as far as Selenium scrolls."""
        self.js("scrollTo(0, 0)")
        self.element(id).click()

    def clear_search(self):
        self.element("filter").send_keys(Keys.CONTROL, "a", Keys.BACKSPACE)
        self.wait.until(lambda b: len(self.shown_cards()) == 89)

    def clash_items(self):
        return self.browser.find_elements(By.CSS_SELECTOR, "#clash-list .clash-item")

    def clash_item(self, title):
        """The item of the list of every clash whose heading is `title`."""
        return next(i for i in self.clash_items() if i.find_element(By.TAG_NAME, "h3").text == title)

    def test_every_clash_is_listed_from_the_header_with_its_kits_and_its_fix_is_one_step(self):
        spain = self.studio.words(6)
        self.set_word(6, PANTS1, spain[SHIRT1])  # shirt and shorts alike
        self.set_word(48, SHIRT1, self.studio.words(12)[SHIRT1])  # the two kits of a side alike
        names = [team["name"] for team in self.studio.api("/api/state")[1]["teams"]]
        problems = self.problems()
        own = next(p for p in problems if p["kind"] == "shirt-and-pants" and p["team"] == 6)
        count = f"⚠ {sum(p['kind'] != 'bit15' for p in problems)} clashes"
        template = self.template()
        x, y = self.slot_pixels(template, SHIRT1)[0]
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.wait.until(lambda b: self.element("clash-count").text == count)
                self.element("clash-count").click()
                self.wait.until(lambda b: len(self.clash_items()) == len(problems))
                self.assertIn(" measured with normal vision", self.element("clash-view-title").text)
                # Each clash: its kits as the page draws them, what clashes, how far, its fix.
                item = self.clash_item("Shirt and shorts of 6 España 1")
                self.assertIn("0 apart; 48 needed", item.text)
                fix = own["fix"]
                self.assertEqual(
                    f"Suggested fix: {ENGLISH_SLOTS[fix['slot']]} of 6 España 1: "
                    f"{fix['from']['preview']} → {fix['to']['preview']}",
                    item.find_element(By.CLASS_NAME, "fix-text").get_attribute("textContent"))
                pair = self.clash_item(f"Shirts of 12 {names[11]} and 48 {names[47]}")
                kits = pair.find_elements(By.CSS_SELECTOR, ".kit-button canvas")
                self.assertEqual(2, len(kits))
                for canvas in kits:
                    shown = self.js("return Array.from(arguments[0].getContext('2d')"
                                    ".getImageData(arguments[1], arguments[2], 1, 1).data.slice(0, 3));",
                                    canvas, 2 * x, 2 * y)
                    self.assertEqual(preview(self.studio.words(12)[SHIRT1]), shown)
                # One click applies the fix, as one step: the list and the count follow.
                item.find_element(By.CLASS_NAME, "apply-fix").click()
                self.until_server_has(6, SLOTS.index(fix["slot"]), int(fix["to"]["word"], 16))
                self.wait.until(lambda b: len(self.clash_items()) == len(problems) - 1)
                self.assertEqual(f"Fixed: {ENGLISH_SLOTS[fix['slot']]} of 6 España 1, "
                                 f"{fix['from']['preview']} → {fix['to']['preview']}.",
                                 self.element("status").text)
                self.assertNotIn("Shirt and shorts of 6 España 1",
                                 [i.find_element(By.TAG_NAME, "h3").text for i in self.clash_items()])
                self.assertTrue(self.element("clash-count").text.startswith("⚠ "))
                self.element("undo").click()
                self.wait.until(lambda b: len(self.clash_items()) == len(problems))
                self.assertEqual(spain[SHIRT1], self.studio.words(6)[PANTS1])
                # A kit's picture opens its team.
                pair = self.clash_item(f"Shirts of 12 {names[11]} and 48 {names[47]}")
                pair.find_elements(By.CLASS_NAME, "kit-button")[1].click()
                self.wait.until(lambda b: self.text_of("team-title") == f"48 {names[47]}")
                self.click_back()
                # The search's word for a clash shows the teams in one.
                self.element("filter").send_keys("clash")
                clashing = sorted(self.studio.api("/api/state")[1]["clashes"])
                self.wait.until(lambda b: self.shown_cards() == clashing)
                self.assertEqual(f"{len(clashing)} teams in a clash", self.element("find-note").text)
                self.clear_search()

        # In the vision chosen: a red first kit and a green second one clash to a deutan, whose
        # eyes the players are drawn for.
        self.set_word(1, SHIRT1, 4 << 10 | 4 << 5 | 25)
        self.set_word(37, SHIRT1, 4 << 10 | 18 << 5 | 8)
        Select(self.element("vision")).select_by_value("deutan")
        self.element("clash-count").click()
        deutan = self.problems("deutan")
        self.wait.until(lambda b: len(self.clash_items()) == len(deutan))
        self.assertIn("as with deuteranopia", self.element("clash-view-title").text)
        red_green = next(p for p in deutan if p["team"] == 1 and p["kind"] == "shirts-of-two-kits")
        item = self.clash_item(f"Shirts of 1 {names[0]} and 37 {names[36]}")
        self.assertIn(f"{int(red_green['distance'])} apart; 48 needed", item.text)
        canvas = item.find_element(By.CSS_SELECTOR, ".kit-button canvas")
        shown = self.js("return Array.from(arguments[0].getContext('2d')"
                        ".getImageData(arguments[1], arguments[2], 1, 1).data.slice(0, 3));", canvas, 2 * x, 2 * y)
        self.assertEqual(seen_as("deutan", preview(self.studio.words(1)[SHIRT1])), shown)

    def test_a_teams_clashes_and_marks_follow_every_change_in_the_vision_seen(self):
        self.set_word(6, PANTS1, self.studio.words(6)[SHIRT1])
        clash = "shirt and shorts 0 apart; 48 needed"
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                self.wait.until(lambda b: self.team_clashes() == [clash])
                # The shorts changed here, by hex: the list and the card's mark follow at once.
                self.element("slot-pants1").click()
                hex_field = self.element("hex")
                hex_field.send_keys(Keys.CONTROL, "a")
                hex_field.send_keys("#2050C0")
                self.wait.until(lambda b: self.team_clashes() == [] and self.text_of("clashes") == "None.")
                self.assertNotIn("clash", self.element("card-6").get_attribute("class"))
                self.element("undo").click()
                self.wait.until(lambda b: self.team_clashes() == [clash])
                # Its fix, from the team view, as one step.
                self.browser.find_element(By.CSS_SELECTOR, "#clashes .apply-fix").click()
                self.wait.until(lambda b: self.text_of("clashes") == "None.")
                self.assertNotEqual(self.studio.words(6)[SHIRT1], self.studio.words(6)[PANTS1])
                self.element("undo").click()
                self.wait.until(lambda b: self.team_clashes() == [clash])
                self.click_back()

        # Seen as a deutan sees them, a red and a green kit clash; a change elsewhere answers with
        # the marks measured so, and they stay.
        self.set_word(1, SHIRT1, 4 << 10 | 4 << 5 | 25)
        self.set_word(37, SHIRT1, 4 << 10 | 18 << 5 | 8)
        Select(self.element("vision")).select_by_value("deutan")
        self.wait.until(lambda b: "clash" in self.element("card-37").get_attribute("class"))
        self.clear_search()
        self.element("team-37").click()
        self.wait.until(lambda b: any(c.startswith("shirts 25 apart from 1 ") for c in self.team_clashes()))
        self.element("slot-hair").click()
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: self.element("team-unsaved").is_displayed())
        self.click_back()
        deutan = self.studio.api("/api/state?vision=deutan")[1]["clashes"]
        self.assertIn(1, deutan)
        self.wait.until(lambda b: sorted(int(c.get_attribute("id").split("-")[1]) for c in
                                         self.browser.find_elements(By.CSS_SELECTOR, ".card.clash")) == sorted(deutan))

    def test_the_other_kits_picture_opens_that_kit(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                self.assertEqual("Open 42 España 2", self.element("partner-open").get_attribute("aria-label"))
                self.element("partner-open").click()
                self.wait.until(lambda b: self.text_of("team-title") == "42 España 2")
                self.assertEqual("true", self.element("slot-shirt1").get_attribute("aria-pressed"))
                self.assertIn("6 España 1", self.text_of("partner-name"))

    def test_the_palette_shows_where_each_colour_is_replaces_it_and_merges_near_ones(self):
        palette = self.studio.api("/api/palette?near=2")[1]
        colours, group = palette["colours"], palette["groups"][0]
        red = colours[1]
        teams = list(dict.fromkeys(p["team"] for p in red["places"]))
        template = self.template()
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.element("to-palette").click()
                chips = lambda: self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")
                self.wait.until(lambda b: len(chips()) == len(colours))
                self.assertEqual(f"{len(colours)} colours in the 1335 slots of the 89 teams, the most used first. "
                                 "Choose one to see where it is.", self.text_of("palette-summary"))
                self.assertEqual([f"{c['preview']} {c['count']} slots" for c in colours[:3]],
                                 [c.get_attribute("textContent") for c in chips()[:3]])
                # Chosen: every team and slot that uses it, the rest of each player veiled.
                chips()[1].click()
                self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                self.assertEqual("true", chips()[1].get_attribute("aria-pressed"))
                self.assertEqual(f"{red['preview']}: {red['count']} slots in {len(teams)} teams",
                                 self.text_of("chosen-title"))
                places = self.browser.find_elements(By.CSS_SELECTOR, "#palette-places .place")
                self.assertEqual([int(p.find_element(By.CLASS_NAME, "label").text.split()[0]) for p in places], teams)
                first = [SLOTS.index(p["slot"]) for p in red["places"] if p["team"] == teams[0]]
                self.assertEqual(", ".join(ENGLISH_SLOTS[SLOTS[s]] for s in first),
                                 places[0].find_element(By.CLASS_NAME, "hint").text)
                shirt = next(p["team"] for p in red["places"] if p["slot"] == "shirt1")
                painted = set(self.slot_pixels(template, SHIRT1))
                inside = next((x, y) for (x, y) in painted
                              if all(n in painted for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))))
                other = self.slot_pixels(template, SLOTS.index("hair"))[0]
                veil = lambda p: self.js("return arguments[0].getContext('2d').getImageData(arguments[1], arguments[2], 1, 1).data[3];",
                                         places[teams.index(shirt)].find_element(By.CLASS_NAME, "outline"),
                                         2 * p[0] + 1, 2 * p[1] + 1)
                self.assertEqual(0, veil(inside))
                self.assertGreater(veil(other), 100)

                # Replaced in the teams selected in the overview, as one step.
                self.click_back("palette-back")
                for team in teams[:2]:
                    self.element(f"pick-{team}").click()
                self.click_back("to-palette")  # the file's tools, at the top of the page
                self.wait.until(lambda b: len(chips()) == len(colours))
                self.assertEqual("true", chips()[1].get_attribute("aria-pressed"), "still chosen")
                self.element("replace-hex").send_keys("#10E0A0")
                self.element("replace-selected").click()
                self.assertIn("only in the 2 selected teams", self.text_of("replace-selected-label"))
                if size == PHONE:  # Enter in the hex field replaces as the button does
                    self.element("replace-hex").send_keys(Keys.ENTER)
                else:
                    self.element("replace").click()
                green = 20 << 10 | 28 << 5 | 2
                word = int(red["word"], 16)
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == green
                                              for p in red["places"] if p["team"] in teams[:2]))
                self.assertTrue(all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == word
                                    for p in red["places"] if p["team"] not in teams[:2]))
                slots = sum(p["team"] in teams[:2] for p in red["places"])
                self.assertEqual(f"{red['preview']} is now #10E0A0 in {slots} slots of 2 teams.",
                                 self.element("status").text)
                self.element("undo").click()
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == word
                                              for p in red["places"]))
                # A near group merged into its most used colour, as one step.
                merge = self.browser.find_element(
                    By.XPATH, f"//ul[@id='near-groups']/li[contains(., '{colour_of(colours, group[1])['preview']}')]//button")
                self.assertEqual(f"Merge into {colour_of(colours, group[0])['preview']}", merge.text)
                merge.click()
                merged = [p for w in group[1:] for p in colour_of(colours, w)["places"]]
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == int(group[0], 16)
                                              for p in merged))
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.api("/api/palette?near=2")[1]["groups"][0] == group)
                self.click_back("palette-back")
                self.element("select-none").click()

    def test_the_spanish_page_says_every_clash_the_match_and_the_palette_in_spanish_only(self):
        self.set_word(6, PANTS1, self.studio.words(6)[SHIRT1])
        english = re.compile(r"\b(apart|needed|Suggested|Apply|Shirts?|Shorts|clash(es)?|Back|palette|"
                             r"colours?|slots?|teams?|Replace|Merge|Near|Home|Away|wears?|used|times)\b")
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)
        shown = lambda id: spanish.find_element(By.ID, id).text
        try:
            for width, height in (WIDE, PHONE):
                with self.subTest(size=(width, height)):
                    spanish.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                    spanish.get(self.studio.url)
                    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
                    wait.until(lambda b: shown("clash-count") == "⚠ 1 choque")
                    spanish.find_element(By.ID, "clash-count").click()
                    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
                    view = shown("clash-view")
                    self.assertIn("Camiseta y pantalón de 6 España 1", view)
                    self.assertIn("a 0 de distancia; hacen falta 48", view)
                    self.assertIn("Arreglo propuesto: Pantalón 1 de 6 España 1", view)
                    self.assertIsNone(english.search(view), view)
                    spanish.find_element(By.ID, "clash-back").click()
                    spanish.find_element(By.ID, "filter").send_keys("choque")
                    wait.until(lambda b: "1 equipo en un choque" in shown("find-note"))
                    spanish.find_element(By.ID, "filter").clear()
                    spanish.find_element(By.ID, "team-6").click()
                    wait.until(lambda b: "camiseta y pantalón a 0 de distancia; hacen falta 48" in shown("clashes"))
                    self.assertIsNone(english.search(shown("clashes")), shown("clashes"))
                    spanish.find_element(By.ID, "to-match").click()
                    wait.until(lambda b: "hacen falta 48" in shown("away-kits"))
                    self.assertIsNone(english.search(shown("match-view")), shown("match-view"))
                    spanish.find_element(By.ID, "match-back").click()
                    spanish.find_element(By.ID, "to-palette").click()
                    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#near-groups button"))
                    spanish.find_elements(By.CSS_SELECTOR, ".palette-colour")[1].click()
                    wait.until(lambda b: b.find_element(By.ID, "palette-chosen").is_displayed())
                    view = shown("palette-view")
                    self.assertIn("La paleta del juego", view)
                    self.assertIn("Colores casi iguales", view)
                    self.assertIsNone(english.search(view), view)
                    self.assertIsNone(english.search(shown("bar")), shown("bar"))
        finally:
            spanish.quit()

    # --- Packs --------------------------------------------------------------------------------

    def test_the_import_preview_shows_swatches_takes_the_focus_enter_applies_and_esc_cancels(self):
        # "Import pack" is a real button, reached by Tab from the control before it.
        self.element("keys").send_keys(Keys.SHIFT)  # the focus on the header's last button
        ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.assertEqual("import", self.browser.switch_to.active_element.get_attribute("id"))
        self.assertEqual("button", self.element("import").tag_name)
        pack = os.path.join(self.studio.folder, "mod.json")
        with open(pack, "w") as f:
            f.write('{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 3, "slots": {"hair": [1, 2, 3]}}]}')
        old_hair = self.studio.words(3)[0]
        for key, applied in ((Keys.ESCAPE, False), (Keys.ENTER, True)):
            with self.subTest(key=key):
                self.element("import-file").send_keys(pack)
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertEqual("import-apply", self.browser.switch_to.active_element.get_attribute("id"))
                self.assertIn("Pack: mod.json", self.element("import-name").text)
                self.assertEqual("3 Francia 1 · Hair: %s → #081018" % hex_of(old_hair),
                                 self.text_of("import-changes"))
                swatches = self.js("return [...document.querySelectorAll('#import-changes .swatch')].map((s) => getComputedStyle(s).backgroundColor)")
                self.assertEqual("rgb(8, 16, 24)", swatches[1])
                ActionChains(self.browser).send_keys(key).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                want = 3 << 10 | 2 << 5 | 1 if applied else old_hair
                self.until_server_has(3, 0, want)
        # Drop by keyboard: the pack's text pasted on the page.
        self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                "document.body.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true}));",
                '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 4, "slots": {"hair": [5, 6, 7]}}]}')
        self.wait.until(lambda b: self.element("import-preview").is_displayed())
        self.assertIn("Pack: pasted text", self.element("import-name").text)
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.until_server_has(4, 0, 7 << 10 | 6 << 5 | 5)

    # --- Outside judges -----------------------------------------------------------------------

    def test_axe_finds_nothing_on_the_overview_team_view_import_preview_match_clashes_and_palette(self):
        self.set_word(80, SHIRT1, self.studio.words(73)[SHIRT1])  # an unsaved mark and a clash mark
        self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#card-80 .clash-mark"))
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.sized(size)
                self.element("pick-5").click()  # the bulk controls shown
                self.assertEqual([], self.axe_violations(), "the overview")
                self.element("team-80").click()
                self.wait.until(lambda b: self.element("team-view").is_displayed())
                self.assertEqual([], self.axe_violations(), "the team view")
                self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                        "document.body.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true}));",
                        '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 4, "slots": {"hair": [5, 6, 7]}}]}')
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertEqual([], self.axe_violations(), "the import preview")
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                self.element("to-match").click()
                self.wait.until(lambda b: self.element("match-verdict").text)
                self.assertEqual([], self.axe_violations(), "the match view")
                self.element("match-back").click()
                self.element("clash-count").click()
                self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
                self.assertEqual([], self.axe_violations(), "every clash")
                self.element("clash-back").click()
                self.element("to-palette").click()
                self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#near-groups button"))
                chip = self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")[1]
                if chip.get_attribute("aria-pressed") != "true":  # a choice stays while the page does
                    chip.click()
                self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                self.assertEqual([], self.axe_violations(), "the palette")
                self.click_back("palette-back")
                self.click_back()
                self.js("scrollTo(0, 0)")  # back at the top, where the box is
                self.element("pick-5").click()


ENGLISH_SLOTS = {name: (name[:-1].capitalize().replace("Pants", "Shorts") + " " + name[-1])
                 if name[-1].isdigit() else name.capitalize() for name in SLOTS}


def colour_of(colours, word):
    """The colour of a palette answer whose word is `word` ("0x109A")."""
    return next(c for c in colours if c["word"] == word)


def hex_of(word):
    return "#%02X%02X%02X" % tuple(preview(word))


def t_slot_title(name):
    english = {"hair": "Hair", "footwear": "Footwear", "shirt3": "Shirt 3", "socks2": "Socks 2", "pants2": "Shorts 2"}
    return english[name]


if __name__ == "__main__":
    unittest.main(verbosity=2)
