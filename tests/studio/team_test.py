#!/usr/bin/python3
"""The team view in headless Chromium: a slot picked on the player or in the list, the player and the
header kept in view, the team's clashes, the other kit, a swap, and a slot or a part taken from
another team."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, WIDE  # noqa: E402


class TheTeamView(PageTest):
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

    def test_the_team_view_lists_its_clashes_each_a_way_to_the_match_and_marks_stand_apart(self):
        austria = self.studio.words(73)[SHIRT1]
        self.set_word(80, SHIRT1, austria + 1)  # one red level apart: 1 apart as people see it
        self.set_word(73, 9, austria)  # shorts as the shirt
        self.wait.until(lambda b: "⚠" in self.element("card-80").text)
        marks = self.js("return document.querySelector('#card-80 .marks').textContent")
        self.assertEqual("● unsaved ⚠ colour clash", marks)
        self.element("team-73").click()
        self.wait.until(lambda b: self.element("team-view").is_displayed())
        self.assertTrue(self.element("partner-figure").is_displayed())
        self.assertIn("80 Austria2", self.element("partner-name").text)
        self.wait.until(lambda b: len(self.team_clashes()) == 2)
        self.assertIn("shirts 1 apart from 80 Austria2; 35 needed", self.team_clashes())
        self.assertIn("shirt and shorts 0 apart; 35 needed", self.team_clashes())
        self.browser.find_element(By.XPATH, "//ul[@id='clashes']//button[contains(., 'Austria2')]").click()
        self.wait.until(lambda b: self.element("match-view").is_displayed())
        self.assertEqual("80", Select(self.element("away")).first_selected_option.get_attribute("value"))
        # The referees have no other kit: no Swap.
        self.element("match-back").click()
        self.element("back").click()
        self.element("team-87").click()
        self.assertFalse(self.element("swap-box").is_displayed())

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


    def test_what_is_taken_is_what_is_shown_chosen_after_another_slot_is_chosen(self):
        # The shirt chosen to take for Shirt 1; then Socks 1 chosen in the list: what to take is
        # Socks 1 alone, as it then says, never the shirt unseen. A part that holds the slot chosen
        # stays chosen.
        texts = {"en": ("Socks 1 only", "the uniform", "Took Socks 1 of 29 Brasil 1."),
                 "es": ("solo Medias 1", "el uniforme", "Se copió Medias 1 de 29 Brasil 1.")}
        socks1 = 12
        for language in texts:
            for size in (WIDE, PHONE):
                only, uniform, took = texts[language]
                with self.subTest(language=language, size=size), self.in_language(language):
                    self.reload_at(size)
                    self.open_spain()
                    spain, brazil = self.studio.words(6), self.studio.words(29)
                    part = Select(self.element("copy-part"))
                    part.select_by_value("shirt")
                    self.element("slot-socks1").click()
                    self.assertEqual(only, part.first_selected_option.text)
                    Select(self.element("copy-from")).select_by_value("29")
                    self.assertEqual(only, part.first_selected_option.text)
                    self.element("copy").click()
                    self.until_said(took)
                    self.assertEqual(spain[:socks1] + [brazil[socks1]] + spain[socks1 + 1:],
                                     self.studio.words(6))
                    part.select_by_value("uniform")
                    self.element("slot-socks2").click()
                    self.assertEqual(uniform, part.first_selected_option.text)
                    self.assertEqual([], self.axe_violations(), "the copy box")
                    self.element("undo").click()
                    self.wait.until(lambda b: self.studio.words(6) == spain)

def t_slot_title(name):
    english = {"hair": "Hair", "footwear": "Footwear", "shirt3": "Shirt 3", "socks2": "Socks 2", "pants2": "Shorts 2"}
    return english[name]


if __name__ == "__main__":
    unittest.main(verbosity=2)
