#!/usr/bin/python3
"""A group's fixtures in headless Chromium: the teams selected as a grid of every fixture, each
cell the two players in what they wear as the studio chooses it, in the vision chosen (a severity,
a black-and-white screen, every vision at once), a cell opening the match view, and the group fixed
as one step of undo; in English and Spanish, wide and on a phone, with nothing axe-core finds."""
import os
import sys
import unittest

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from browser import PANTS1, PHONE, SHIRT1, PageTest, WIDE, preview, seen_as  # noqa: E402

# What a cell says of the away side's choice, in each language.
CHOICES = {
    "en": {"first": "first kit", "other": "other kit", "mixed": "mixed", "none": "no kit clears"},
    "es": {"first": "primer uniforme", "other": "otro uniforme", "mixed": "mezcla", "none": "ninguno vale"},
}
# The away side of Italia 1 v Noruega 1 in the match view, and what the view says it wears.
MIXED = {"en": "the shirt of 4 Noruega 1 with the shorts of 40 Noruega 2 (away)",
         "es": "la camiseta de 4 Noruega 1 con el pantalón de 40 Noruega 2 (visitante)"}
MIX_VERDICT = {"en": "the away team should wear the shirt of 4 Noruega 1 with the shorts of 40 Noruega 2.",
               "es": "el visitante debe llevar la camiseta de 4 Noruega 1 con el pantalón de 40 Noruega 2."}
NONE_VERDICT = {
    "en": {True: "No kit and no mix of the two clears the home kit; one change of colour would.",
           False: "No kit and no mix of the two clears the home kit; no one change of colour clears it."},
    "es": {True: "Ningún uniforme ni mezcla de los dos se distingue del local; lo arreglaría un cambio de color.",
           False: "Ningún uniforme ni mezcla de los dos se distingue del local; no lo arregla ningún cambio de un "
                  "solo color."},
}
TITLES = {"en": "Fixtures of 4 sides, measured with normal vision",
          "es": "Partidos de 4 equipos, medidos con visión normal"}


def word(red, green, blue):
    return blue << 10 | green << 5 | red


RED, WHITE, BLACK, BLUE, YELLOW = word(26, 2, 2), word(31, 31, 31), word(0, 0, 0), word(0, 8, 28), word(31, 28, 0)


class TheFixtures(PageTest):
    def setUp(self):
        super().setUp()
        # Italia 1 in red over white; Holanda clears it in its first kit, Francia in its other,
        # Noruega in a mix, Grecia in nothing (both its kits Italia's own).
        for team, shirt, pants in ((1, RED, WHITE), (37, BLUE, BLACK), (2, BLUE, BLACK),
                                   (3, RED, BLACK), (39, WHITE, BLACK), (4, YELLOW, WHITE),
                                   (40, RED, BLACK), (5, RED, WHITE), (41, RED, WHITE)):
            self.set_word(team, SHIRT1, shirt)
            self.set_word(team, PANTS1, pants)

    def open_group(self, teams):
        for team in teams:
            self.element(f"pick-{team}").click()
        self.wait.until(lambda b: self.element("to-fixtures").is_enabled())
        self.element("to-fixtures").click()
        n = len(teams)
        self.wait.until(lambda b: len(self.cells()) == n * (n - 1))

    def cells(self):
        return self.browser.find_elements(By.CSS_SELECTOR, "#fixtures-grid .fixture")

    def choices(self):
        """What each cell says of the away side's choice, read at once: the grid is drawn again
        whenever an answer comes."""
        return self.js("return [...document.querySelectorAll('#fixtures-grid .fixture .choice')]"
                       ".map((e) => e.textContent);")

    def pixel(self, cell, which, x, y):
        """A pixel of the player `which` (0 home, 1 away) of the cell numbered `cell`."""
        return self.js("const c = document.querySelectorAll('#fixtures-grid .fixture')[arguments[0]]"
                       ".querySelectorAll('canvas')[arguments[1]];"
                       "return Array.from(c.getContext('2d').getImageData(arguments[2], arguments[3], 1, 1)"
                       ".data.slice(0, 3));", cell, which, x, y)

    def test_the_selected_are_a_grid_of_their_fixtures_and_a_cell_opens_its_match(self):
        template = self.template()
        shirt_x, shirt_y = self.slot_pixels(template, SHIRT1)[0]
        pants_x, pants_y = self.slot_pixels(template, PANTS1)[0]
        fixtures = self.studio.api("/api/fixtures?teams=1,2,3,4")[1]["fixtures"]
        words = {team: self.studio.words(team) for team in (1, 2, 3, 4, 37, 38, 39, 40)}
        for language in ("en", "es"):
            for size in (WIDE, PHONE):
                with self.subTest(language=language, size=size), self.speaking(language):
                    self.reload_at(size)
                    self.open_group([1, 2, 3, 4])
                    self.assertEqual(TITLES[language], self.text_of("fixtures-title"))
                    # Home by home, as the studio chose each away side's kit.
                    self.assertEqual([CHOICES[language][f["choice"]] for f in fixtures], self.choices())
                    self.assertEqual([f["choice"] == "none" for f in fixtures],
                                     self.js("return [...document.querySelectorAll('#fixtures-grid .fixture')]"
                                             ".map((e) => e.classList.contains('none'));"))
                    for c, f in enumerate(fixtures):
                        self.assertEqual(preview(words[f["home"]["shirt"]][SHIRT1]), self.pixel(c, 0, shirt_x, shirt_y))
                        self.assertEqual(preview(words[f["away"]["shirt"]][SHIRT1]), self.pixel(c, 1, shirt_x, shirt_y))
                        self.assertEqual(preview(words[f["away"]["pants"]][PANTS1]), self.pixel(c, 1, pants_x, pants_y))
                    # The mix: Noruega's yellow shirt over its other kit's black shorts.
                    mixed = next(i for i, f in enumerate(fixtures) if f["choice"] == "mixed")
                    self.assertEqual(preview(YELLOW), self.pixel(mixed, 1, shirt_x, shirt_y))
                    self.assertEqual(preview(BLACK), self.pixel(mixed, 1, pants_x, pants_y))
                    # The page no wider than the screen: the grid scrolls across on its own.
                    width, wider = self.wider_than_the_screen()
                    self.assertLessEqual(width, size[0], wider)
                    self.assertEqual([], self.axe_violations())
                    self.browser.save_screenshot(os.path.join(
                        self.studio.folder, f"fixtures-{language}-{size[0]}.png"))
                    # A cell opens the match of its kits.
                    other = next(i for i, f in enumerate(fixtures) if f["choice"] == "other")
                    cell = self.cells()[other]
                    self.js("arguments[0].scrollIntoView({block: 'center', inline: 'center'})", cell)
                    cell.click()
                    self.wait.until(lambda b: self.element("match-view").is_displayed())
                    self.assertTrue(self.text_of("home-caption").startswith(f"{fixtures[other]['home']['kit']} "))
                    self.assertTrue(self.text_of("away-caption").startswith(f"{fixtures[other]['away']['kit']} "))
                    self.click_back("match-back")
                    self.wait.until(lambda b: self.element("fixtures-view").is_displayed())
                    # The mix's cell opens its match with the mix on, by the same rule: Noruega's
                    # yellow shirt over its other kit's black shorts, and nothing more to wear.
                    cell = self.cells()[mixed]
                    self.js("arguments[0].scrollIntoView({block: 'center', inline: 'center'})", cell)
                    cell.click()
                    self.wait.until(lambda b: self.element("match-view").is_displayed())
                    self.assertEqual(MIXED[language], self.text_of("away-caption"))
                    self.assertEqual(preview(YELLOW), self.canvas_pixel("away-player", 4 * shirt_x, 4 * shirt_y))
                    self.assertEqual(preview(BLACK), self.canvas_pixel("away-player", 4 * pants_x, 4 * pants_y))
                    self.wait.until(lambda b: MIX_VERDICT[language] in self.text_of("match-verdict"))
                    self.assertFalse(self.element("match-wear").is_displayed())
                    self.assertEqual([], self.axe_violations())
                    self.click_back("match-back")
                    self.wait.until(lambda b: self.element("fixtures-view").is_displayed())
                    # A fixture that nothing clears says so in its match, and whether one colour
                    # would, as the grid has it.
                    flagged = next(i for i, f in enumerate(fixtures) if f["choice"] == "none")
                    cell = self.cells()[flagged]
                    self.js("arguments[0].scrollIntoView({block: 'center', inline: 'center'})", cell)
                    cell.click()
                    self.wait.until(lambda b: self.element("match-view").is_displayed())
                    verdict = NONE_VERDICT[language][fixtures[flagged]["fix"] is not None]
                    self.wait.until(lambda b: self.text_of("match-verdict") == verdict)
                    self.assertFalse(self.element("match-wear").is_displayed())
                    self.click_back("match-back")
                    self.wait.until(lambda b: self.element("fixtures-view").is_displayed())
                    self.click_back("fixtures-back")
                    self.wait.until(lambda b: self.element("overview").is_displayed())

    def test_the_fixtures_are_measured_and_drawn_in_the_vision_chosen(self):
        template = self.template()
        shirt_x, shirt_y = self.slot_pixels(template, SHIRT1)[0]
        self.set_word(2, SHIRT1, word(4, 18, 4))  # Holanda in green: a clash to red-green viewers
        self.open_group([1, 2])
        self.assertEqual("first kit", self.choices()[0], "green against red, to most eyes")
        asked = lambda: self.js("return window.__asked.filter((p) => p.startsWith('/api/fixtures'))")
        self.js("const real = window.fetch; window.__asked = [];"
                "window.fetch = (p, o) => { window.__asked.push(String(p)); return real(p, o); };")
        for vision, kind, severity, drawn in (("deutan", "deutan", "1", "deutan"),
                                               ("deutan:0.6", "deutan", "0.6", None),
                                               ("greyscale", "greyscale", None, "greyscale"),
                                               ("all", "all", None, "normal")):
            with self.subTest(vision=vision):
                Select(self.element("vision")).select_by_value(kind)
                self.assertEqual(severity is not None, self.element("severity-box").is_displayed())
                if severity:
                    Select(self.element("severity")).select_by_value(severity)
                self.wait.until(lambda b: any(f"vision={vision.replace(':', '%3A')}" in p for p in asked()))
                fixtures = self.studio.api(f"/api/fixtures?teams=1,2&vision={vision}")[1]["fixtures"]
                choice = CHOICES["en"][fixtures[0]["choice"]]
                self.wait.until(lambda b: self.choices()[0] == choice)
                self.assertNotEqual("first kit", choice, "green against red, to a deutan")
                if drawn is None:
                    continue
                # The grid is drawn again in the vision when the studio's answer in it comes, which
                # may choose as the last did.
                grey = lambda rgb: len(set(rgb)) == 1
                wanted = grey if drawn == "greyscale" else (lambda rgb: rgb == seen_as(drawn, preview(RED)))
                try:
                    self.wait.until(lambda b: wanted(self.pixel(0, 0, shirt_x, shirt_y)))
                except TimeoutException:
                    self.fail(f"the home shirt is {self.pixel(0, 0, shirt_x, shirt_y)}")
        self.assertIn("in every vision at once", self.text_of("fixtures-title"))

    def test_fixing_the_group_is_one_step_of_undo(self):
        self.open_group([1, 2, 3, 4, 5])
        before = {team: self.studio.words(team) for team in range(1, 90)}
        self.assertIn("no kit clears", self.choices())
        self.element("fix-group").click()
        self.until_said("Fixed the group: ")
        after = self.studio.api("/api/fixtures?teams=1,2,3,4,5")[1]["fixtures"]
        self.assertTrue(all(f["choice"] != "none" or f["fix"] is None for f in after))
        self.wait.until(lambda b: self.choices() == [CHOICES["en"][f["choice"]] for f in after])
        self.element("undo").click()
        self.wait.until(lambda b: {team: self.studio.words(team) for team in range(1, 90)} == before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
