#!/usr/bin/python3
"""Every clash in headless Chromium: the list from the header with each clash's kits and its fix as
one step, a team's clashes and marks following every change in the vision seen, and bit 15 alone
marked as no clash."""
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, ENGLISH_SLOTS, PANTS1, PHONE, PageTest, SHIRT1, SLOTS, WIDE, chromium, preview, seen_as  # noqa: E402


class TheClashList(PageTest):
    def problems(self, vision="normal"):
        """The clash rule's findings as the studio gives them, each with its fix."""
        return self.studio.api("/api/clashes?vision=" + vision)[1]["problems"]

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
                self.assertIn("0 apart; 35 needed", item.text)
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
        self.assertIn(f"{int(red_green['distance'])} apart; 35 needed", item.text)
        canvas = item.find_element(By.CSS_SELECTOR, ".kit-button canvas")
        shown = self.js("return Array.from(arguments[0].getContext('2d')"
                        ".getImageData(arguments[1], arguments[2], 1, 1).data.slice(0, 3));", canvas, 2 * x, 2 * y)
        self.assertEqual(seen_as("deutan", preview(self.studio.words(1)[SHIRT1])), shown)

    def test_in_every_vision_at_once_each_clash_says_its_vision_and_its_fix_is_worked_out_in_it(self):
        # A red first kit and a green second one: one with a deutan, a protan and on a
        # black-and-white screen, three clashes of one pair.
        self.set_word(1, SHIRT1, 4 << 10 | 4 << 5 | 25)
        self.set_word(37, SHIRT1, 4 << 10 | 18 << 5 | 8)
        names = [team["name"] for team in self.studio.api("/api/state")[1]["teams"]]
        Select(self.element("vision")).select_by_value("all")
        self.element("clash-count").click()
        every = self.problems("all")
        self.wait.until(lambda b: len(self.clash_items()) == len(every))
        self.assertIn("in every vision at once", self.element("clash-view-title").text)
        title = f"Shirts of 1 {names[0]} and 37 {names[36]}"
        lines = [i.find_element(By.CLASS_NAME, "clash-line").text for i in self.clash_items()
                 if i.find_element(By.TAG_NAME, "h3").text == title]
        self.assertEqual([f"{int(p['distance'])} apart; 35 needed — " + words
                          for p, words in zip([p for p in every if p["team"] == 1 and p["kind"] == "shirts-of-two-kits"],
                                              ["as with deuteranopia (red-green)",
                                               "as with protanopia (red-green)",
                                               "on a black-and-white screen"])], lines)
        # The protan's fix, as the studio works it out in that vision.
        protan = next(p for p in every if p["team"] == 1 and p.get("vision") == "protan")
        item = next(i for i in self.clash_items() if i.find_element(By.TAG_NAME, "h3").text == title
                    and "protanopia" in i.find_element(By.CLASS_NAME, "clash-line").text)
        item.find_element(By.CLASS_NAME, "apply-fix").click()
        fix = protan["fix"]
        self.until_server_has(fix["team"], SLOTS.index(fix["slot"]), int(fix["to"]["word"], 16))
        self.until_said("Fixed: ")

    def test_a_teams_clashes_and_marks_follow_every_change_in_the_vision_seen(self):
        self.set_word(6, PANTS1, self.studio.words(6)[SHIRT1])
        clash = "shirt and shorts 0 apart; 35 needed"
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
        self.wait.until(lambda b: any(c.startswith("shirts 3 apart from 1 ") for c in self.team_clashes()))
        self.element("slot-hair").click()
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: self.element("team-unsaved").is_displayed())
        self.click_back()
        deutan = self.studio.api("/api/state?vision=deutan")[1]["clashes"]
        self.assertIn(1, deutan)
        self.wait.until(lambda b: sorted(int(c.get_attribute("id").split("-")[1]) for c in
                                         self.browser.find_elements(By.CSS_SELECTOR, ".card.clash")) == sorted(deutan))

    def test_a_team_with_bit_15_alone_is_marked_for_it_and_is_no_clash_in_either_language(self):
        self.set_word(3, 14, 1 << 15 | 1)  # Francia 1's socks3 with bit 15: no colours clash
        self.set_word(80, SHIRT1, self.studio.words(73)[SHIRT1])  # Austria's two kits alike
        # Beside the demo's own clashes (its sky blue against white, yellow over white).
        clashing = sorted({team for p in self.problems() if p["kind"] != "bit15"
                           for team in (p["team"], p.get("other_team")) if team})
        self.assertNotIn(3, clashing)
        spanish = chromium("es")
        try:
            for browser, bit15, clash, word, note in (
                    (self.browser, "⚠ bit 15 set", "⚠ colour clash", "clash", f"{len(clashing)} teams in a clash"),
                    (spanish, "⚠ bit 15 puesto", "⚠ choque de colores", "choque",
                     f"{len(clashing)} equipos en algún choque")):
                with self.subTest(language=word):
                    browser.get(self.studio.url)
                    wait = WebDriverWait(browser, DEADLINE)
                    # Read at once: a card's marks are made again when they change. Until the
                    # findings come, just after the marks, every mark is taken for a clash.
                    mark = lambda team: browser.execute_script(
                        f"return document.querySelector('#card-{team} .clash-mark')?.innerText")
                    wait.until(lambda b: mark(3) == bit15, f"team 3 marked {bit15!r}")
                    self.assertEqual(clash, mark(80))
                    browser.find_element(By.ID, "filter").send_keys(word)
                    wait.until(lambda b: note == b.find_element(By.ID, "find-note").text)
                    shown = [int(c.get_attribute("data-team")) for c in browser.find_elements(By.CSS_SELECTOR, ".team")
                             if c.is_displayed()]
                    self.assertEqual(clashing, sorted(shown))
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
