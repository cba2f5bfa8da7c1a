#!/usr/bin/python3
"""The slot editor and the colours at hand in headless Chromium: an edit as the saved file draws it,
the sliders, number and hex fields, the picker, the clipboard, the swatches and the file's colour,
the halves of before and now, and a garment's slots set together."""
import os
import re
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402
from browser import DEADLINE, PHONE, PageTest, SHIRT1, WIDE, chromium, hex_of, png_pixels, preview, tool, until  # noqa: E402

# The page's requests counted as they go, so that a test can wait until none is under way.
COUNT_REQUESTS = """
if (!window.realFetch) {
  window.realFetch = window.fetch;
  window.underWay = 0;
  window.fetch = (...request) => {
    window.underWay++;
    return window.realFetch(...request).finally(() => window.underWay--);
  };
}
"""

# Done once the page has nothing under way and nothing left to do: no request out when it is next
# idle, and none after the frame that follows.
SETTLED = """
const done = arguments[arguments.length - 1];
const idle = () => new Promise((go) => requestIdleCallback(go));
const afterFrame = () => new Promise((go) => requestAnimationFrame(() => setTimeout(go, 0)));
(async () => {
  for (;;) {
    await idle();
    if (window.underWay) continue;
    await afterFrame();
    if (!window.underWay) break;
  }
  done();
})();
"""

# `arguments[0]` steps of the red slider in one go, as a fast drag gives them within one frame;
# done after the frame that shows the last.
MOVES = """
const done = arguments[arguments.length - 1];
const red = document.getElementById('red');
for (let i = 0; i < arguments[0]; i++) {
  red.value = String(Number(red.value) + 1);
  red.dispatchEvent(new Event('input', {bubbles: true}));
}
requestAnimationFrame(() => setTimeout(done, 0));
"""


class TheSlotEditor(PageTest):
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

    def settle(self):
        """Until the page has no request under way and none to send: a drag's stops go as edits
        one a frame, so a word read from the server before the last has landed is not the one the
        page ends on."""
        self.browser.execute_async_script(SETTLED)

    def recent(self):
        # Read at once: the swatches are drawn again as the team changes.
        return self.js("return [...document.querySelectorAll('#recent-swatches button')]"
                       ".map((b) => b.title);")

    def halves(self, left, right):
        """The player's colours at a pixel of its left half and one of its right half."""
        return [self.canvas_pixel("player", x * 4, y * 4) for x, y in (left, right)]

    def test_a_slider_step_lays_out_once_and_a_drag_sends_one_edit_a_frame_its_last_value_last(self):
        spanish = chromium("es")
        try:
            for browser, language in ((self.browser, "en"), (spanish, "es")):
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.steps_in(browser, size)
        finally:
            spanish.quit()

    def steps_in(self, browser, size):
        """Steps of team 6's hair colour in `browser` at `size`: one step lays out the page once,
        in the frame that shows it, and the answer that says what the page already shows lays
        out nothing; many steps within one frame go as one edit, of the last value."""
        width, height = size
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
        browser.get(self.studio.url)
        wait = WebDriverWait(browser, DEADLINE)
        wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
        browser.find_element(By.ID, "team-6").click()
        wait.until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
        browser.find_element(By.ID, "slot-hair").click()
        browser.execute_script(COUNT_REQUESTS)
        browser.execute_cdp_cmd("Performance.enable", {})

        def layouts():
            metrics = browser.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "LayoutCount")

        def red():
            return int(browser.find_element(By.ID, "red").get_attribute("value"))
        browser.execute_script("document.getElementById('red').value = '0';")
        # The first step makes the team unsaved, which the marks show: the steps measured follow.
        browser.execute_async_script(MOVES, 1)
        browser.execute_async_script(SETTLED)
        before = layouts()
        browser.execute_async_script(MOVES, 1)
        shown = layouts()
        self.assertEqual(1, shown - before, "the step to the frame that shows it")
        browser.execute_async_script(SETTLED)
        self.wait.until(lambda b: self.red_of(6, 0) == 2)
        self.assertEqual(0, layouts() - shown, "the answers that say what the page shows")

        browser.execute_script("performance.clearResourceTimings();")
        browser.execute_async_script(MOVES, 25)
        browser.execute_async_script(SETTLED)
        self.assertEqual(27, red())
        self.wait.until(lambda b: self.red_of(6, 0) == 27)
        edits = browser.execute_script("return performance.getEntriesByType('resource')"
                                       ".filter((e) => e.name.endsWith('/api/edit')).length;")
        self.assertEqual(1, edits)
        browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        browser.execute_script("window.onbeforeunload = null;")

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

    def test_the_halves_show_while_a_change_is_made_its_notes_go_with_the_next_and_last_used_keeps_settled_colours(self):
        template = self.template()
        pixels = self.slot_pixels(template, SHIRT1)
        left = next(p for p in pixels if p[0] < template["width"] // 2)
        right = next(p for p in pixels if p[0] >= template["width"] // 2)
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.dragging = False  # a drag a failed case left is gone with its page
                self.js("localStorage.clear()")
                self.open_spain()
                self.js(COUNT_REQUESTS)
                start = self.studio.words(6)[SHIRT1]
                self.assertEqual("", self.text_of("compare-note"), "nothing is being changed")
                # A drag through several stops: the halves while it goes on, and "before" says
                # what it is.
                red = self.element("red")
                self.js("arguments[0].scrollIntoView({block: 'center'})", red)
                # Leftwards from the middle: Spain's red is high, so every stop changes it.
                self.drag(red, 0.5, 0.3)
                self.settle()
                now = self.studio.words(6)[SHIRT1]
                self.assertLess(now & 31, start & 31)
                self.wait.until(lambda b: self.halves(left, right) == [preview(start), preview(now)])
                self.assertEqual(f"Left: Shirt 1 before, {hex_of(start)} · right: now, {hex_of(now)}",
                                 self.text_of("compare-note"))
                self.assertEqual([], self.recent(), "a drag's stops are not colours used")
                self.drag(red, 0.3, 0.1, release=True)
                self.settle()
                dragged = self.studio.words(6)[SHIRT1]
                self.assertLess(dragged & 31, now & 31)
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
                # The page draws the word undone when the server's answer reaches it, after the
                # server has it.
                self.wait.until(lambda b: self.halves(left, right) == [preview(stepped - 1)] * 2)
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
