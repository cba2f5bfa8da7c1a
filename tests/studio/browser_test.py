"""The studio in a real browser, headless Chromium driven by Selenium: started by ./test.sh."""
import fcntl
import os
import shutil
import sys
import tempfile
import time
import unittest

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import Studio, chromium, png_pixels, recording_browser, tool, until  # noqa: E402

SHIRT1 = 6


class StudioInTheBrowser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = chromium()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def setUp(self):
        self.studio = Studio()
        self.browser.get(self.studio.url)
        self.wait = WebDriverWait(self.browser, 10)
        self.wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def tearDown(self):
        self.leave_the_page()
        self.studio.stop()

    def leave_the_page(self, to="about:blank"):
        # Nothing holds the next page: changes this test left are the studio's to keep.
        self.browser.execute_script("window.onbeforeunload = null;")
        try:
            self.browser.get(to)
            self.browser.switch_to.alert.accept()
        except NoAlertPresentException:
            pass

    def until_ready(self):
        self.wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def element(self, id):
        return self.browser.find_element(By.ID, id)

    def open_spain(self):
        filter_box = self.element("filter")
        filter_box.send_keys("españa 1")
        cards = [c for c in self.browser.find_elements(By.CSS_SELECTOR, ".team") if c.is_displayed()]
        self.assertEqual(["6 España 1"], [c.find_element(By.CLASS_NAME, "label").text for c in cards])
        cards[0].send_keys(Keys.ENTER)
        self.wait.until(lambda b: self.element("team-view").is_displayed())

    def until_server_has(self, team, slot, word):
        self.wait.until(lambda b: self.studio.words(team)[slot] == word)

    def red_of(self, team, slot):
        return self.studio.words(team)[slot] & 0x1F

    def test_the_overview_lists_the_89_names(self):
        names = [line.split("  ", 1)[1] for line in tool("teams").stdout.splitlines()]
        labels = [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, ".team .label")]
        self.assertEqual([f"{n + 1} {name}" for n, name in enumerate(names)], labels)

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

    def test_without_the_token_nothing_is_shown(self):
        other = chromium()
        try:
            other.get(self.studio.base + "/")
            self.assertIn("not signed in", other.find_element(By.TAG_NAME, "body").text)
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
            WebDriverWait(spanish, 10).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual("Rojo", spanish.find_element(By.CSS_SELECTOR, "label[for=red]").get_attribute("textContent"))
            self.assertEqual("Guardar", spanish.find_element(By.ID, "save").text)
        finally:
            spanish.quit()

    def test_the_spanish_page_says_what_the_studio_refused_in_spanish_alone(self):
        english = ["out of", "changed", "cannot", "the ", "is ", "slot", "team ", "refused",
                   "malformed", "must", "nothing", "waited", "another program", "could not"]
        spanish = chromium("es")
        wait = WebDriverWait(spanish, 20)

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
                only_spanish("Otro programa está guardando tizal.1; se esperaron 5 segundos; no se escribió nada.")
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
        self.assertIn("tizal.1.unsaved.json", last)
        with open(os.path.join(folder, "tizal.1.unsaved.json")) as pack:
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
            # The form posts the token, and the page it answers sends the browser on to "/" from
            # the studio's own site, so that the strict cookie goes along.
            fresh.get("file://" + page)
            WebDriverWait(fresh, 10).until(
                lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual(opened.base + "/", fresh.current_url)
            self.assertEqual(89, len(fresh.find_elements(By.CSS_SELECTOR, ".team .label")))
        finally:
            fresh.quit()
            opened.stop()
            shutil.rmtree(stub_folder, ignore_errors=True)

    def test_a_page_signed_out_says_what_to_do(self):
        # As when another server of 127.0.0.1 or another studio in this browser replaced the cookie.
        self.browser.delete_all_cookies()
        self.wait.until(lambda b: self.element("problem").is_displayed())
        self.assertIn("Open the address the studio printed again", self.element("problem").text)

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
        self.browser.execute_script("""
            const real = window.fetch;
            window.fetch = (path, options) => {
              if (path !== "/api/edit") return real(path, options);
              window.fetch = real;
              return Promise.resolve(new Response(JSON.stringify({error: "refused for the test",
                code: "out_of_range", team: 6, slot: "shirt1", channel: "red", value: 40, min: 0,
                max: 31, place: "edits[0]"}),
                {status: 400, headers: {"Content-Type": "application/json"}}));
            };""")
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: "Team 6, Shirt 1: red 40 is out of 0..31." in self.element("status").text)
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
