#!/usr/bin/python3
"""The overview in headless Chromium: every team's card, all 89 on one screen, the search as people
type, and the teams selected there changed together."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from browser import PageTest, SHIRT1, tool  # noqa: E402


class TheOverview(PageTest):
    def test_the_overview_lists_the_89_names(self):
        names = [line.split("  ", 1)[1] for line in tool("teams").stdout.splitlines()]
        labels = [e.text for e in self.browser.find_elements(By.CSS_SELECTOR, ".team .label")]
        self.assertEqual([f"{n + 1} {name}" for n, name in enumerate(names)], labels)

    def test_the_overview_keeps_all_89_on_one_full_hd_screen(self):
        self.sized((1920, 1080))
        bottoms = self.js("return [...document.querySelectorAll('.card')].map((c) => c.getBoundingClientRect().bottom)")
        self.assertEqual(89, len(bottoms))
        self.assertLessEqual(max(bottoms), 1080)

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


if __name__ == "__main__":
    unittest.main(verbosity=2)
