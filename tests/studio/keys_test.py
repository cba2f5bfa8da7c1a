#!/usr/bin/python3
"""The page's keys in headless Chromium: six of a team's slots set by hex from the keyboard alone,
and the keys of every view."""
import os
import sys
import unittest

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, WIDE, hex_of  # noqa: E402


class TheKeys(PageTest):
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
                              "the clashes, the fixtures or the palette, back to where it was opened"):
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
