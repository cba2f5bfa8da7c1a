#!/usr/bin/python3
"""The match view in headless Chromium: a side's two kits, each side in the kit chosen, and the
pairing seen in red-green vision."""
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, WIDE, preview, seen_as  # noqa: E402


class TheMatchView(PageTest):
    def test_the_match_view_shows_a_sides_two_kits_puts_on_each_side_the_kit_chosen_and_sees_red_green(self):
        # Russia's shirt on Russia 2's: the two kits of one side clash.
        russia = self.studio.words(12)[SHIRT1]
        self.set_word(48, SHIRT1, russia)
        names = {n: self.studio.api("/api/state")[1]["teams"][n - 1]["name"] for n in (12, 48)}
        template = self.template()
        x, y = self.slot_pixels(template, SHIRT1)[0]
        apart = lambda a, b: sum((p - q) ** 2 for p, q in zip(preview(a), preview(b))) ** 0.5
        # A home side that Russia clears in its first kit, shirt and shorts, as the studio measures.
        home = next(n for n in range(1, 36) if n != 12 and apart(self.studio.words(n)[SHIRT1], russia) > 100
                    and self.studio.api(f"/api/match?home={n}&away=12")[1]["fixture"]["choice"] == "first")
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
                self.assertRegex(self.text_of("away-kits"),
                                 f"48 {names[48]}: shirt 0 apart from the home shirt, shorts [0-9]+ from the "
                                 "home shorts; 35 needed — clash")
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
