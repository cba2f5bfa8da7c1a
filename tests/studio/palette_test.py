"""The game's palette in headless Chromium: where each colour is, replacing it everywhere or in the
teams selected, and near colours merged."""
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import ENGLISH_SLOTS, PHONE, PageTest, SHIRT1, SLOTS, WIDE  # noqa: E402


class ThePalette(PageTest):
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


    def test_the_replaces_entry_shows_what_it_sets_and_an_undone_replace_keeps_the_colour_chosen(self):
        nearest = {"en": "#F0D021 → #F0D020, the game's nearest (32 levels a channel).",
                   "es": "#F0D021 → #F0D020, el más cercano del juego (32 niveles por canal)."}
        invalid = {"en": "“#F0D0” is not a colour: type # and six hex digits, as #C82020, or three, as #F00.",
                   "es": "«#F0D0» no es un color: escriba # y seis cifras hexadecimales, como #C82020, o tres, como #F00."}
        chosen = self.studio.api("/api/palette?near=2")[1]["colours"][1]
        for language in ("en", "es"):
            for size in (WIDE, PHONE):
                with self.subTest(language=language, size=size), self.in_language(language):
                    self.reload_at(size)
                    self.element("to-palette").click()
                    chips = lambda: self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")
                    self.wait.until(lambda b: len(chips()) > 1)
                    chips()[1].click()
                    self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                    field, well, note = (self.element(id) for id in
                                         ("replace-hex", "replace-picker", "replace-hex-note"))
                    # Typed: the well follows, and the game's nearest is said.
                    field.send_keys("#F0D021")
                    self.assertEqual("#f0d020", well.get_attribute("value"))
                    self.assertEqual(nearest[language], note.text)
                    # Not a colour: said once the entry is done, and gone once it is one.
                    field.clear()
                    field.send_keys("#F0D0", Keys.TAB)
                    self.assertEqual(invalid[language], note.text)
                    self.assertEqual("true", field.get_attribute("aria-invalid"))
                    self.assertEqual([], self.axe_violations(), "an entry that is no colour")
                    field.send_keys(Keys.SHIFT, Keys.TAB)
                    field.send_keys(Keys.END, "20")
                    self.assertEqual("", note.text)
                    self.assertEqual("false", field.get_attribute("aria-invalid"))
                    self.assertEqual("#f0d020", well.get_attribute("value"))
                    # Replaced, then undone: the colour chosen is shown again, where it is now.
                    self.element("replace").click()
                    self.wait.until(lambda b: chosen["word"] not in
                                    [c["word"] for c in self.studio.api("/api/palette")[1]["colours"]])
                    self.wait.until(lambda b: self.text_of("chosen-title").startswith("#F0D020"))
                    self.element("undo").click()
                    self.wait.until(lambda b: self.text_of("chosen-title").startswith(chosen["preview"]))
                    self.assertTrue(self.element("palette-chosen").is_displayed())
                    self.assertEqual("true", chips()[1].get_attribute("aria-pressed"))
                    self.assertEqual([], self.axe_violations(), "the colour chosen, after the undo")

def colour_of(colours, word):
    """The colour of a palette answer whose word is `word` ("0x109A")."""
    return next(c for c in colours if c["word"] == word)


if __name__ == "__main__":
    unittest.main(verbosity=2)
