#!/usr/bin/python3
"""The history in headless Chromium: undo and redo from the keyboard and the buttons, an undo on
another team, and two tabs' drags as two steps."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PageTest, SHIRT1, hex_of  # noqa: E402


class TheHistory(PageTest):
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


if __name__ == "__main__":
    unittest.main(verbosity=2)
