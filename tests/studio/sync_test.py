#!/usr/bin/python3
"""The page's exchange with the studio in headless Chromium: a request that fails or is refused, and
a page the studio no longer knows."""
import os
import sys
import unittest

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, WIDE, hex_of  # noqa: E402


class TheExchange(PageTest):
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
        refused = {"error": "refused for the test", "code": "out_of_range", "team": 6, "slot": "shirt1",
                   "channel": "red", "value": 40, "min": 0, "max": 31, "place": "edits[0]"}
        self.browser.execute_script("""
            const real = window.fetch;
            window.fetch = (path, options) => {
              if (path !== "/api/edit") return real(path, options);
              window.fetch = real;
              return Promise.resolve(new Response(JSON.stringify(arguments[0]),
                {status: 400, headers: {"Content-Type": "application/json"}}));
            };""", refused)
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        # Worded in the page's language, never the server's English.
        worded = self.browser.execute_async_script(
            "import('/refusals.js').then((m) => arguments[1](m.describeRefusal(arguments[0], 'en')))", refused)
        self.wait.until(lambda b: worded in self.element("status").text)
        self.assertEqual(worded, "Team 6, Shirt 1: red 40 is out of 0..31.")
        self.assertNotIn("refused for the test", self.element("status").text)
        self.wait.until(lambda b: self.element("red").get_attribute("value") == "3")
        self.assertEqual("3", self.element("red-number").get_attribute("value"))
        self.assertEqual(3, self.red_of(6, SHIRT1))
        # And the next edit goes through.
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: self.red_of(6, SHIRT1) == 4)

    def test_while_the_studio_does_not_answer_the_page_says_what_differs_from_the_file(self):
        # Two teams unsaved in the studio; then, offline, a third changed here: the header counts
        # three, the third's title and card are marked, and its way back goes to the file's colour,
        # not to the one just typed.
        for team in (1, 2):
            self.set_word(team, 0, 0x0421)
        file_colour = hex_of(self.studio.words(6)[SHIRT1])
        texts = {"en": ("● 3 teams unsaved", "unsaved", "Back to the file's colour"),
                 "es": ("● 3 equipos sin guardar", "sin guardar", "Volver al color del archivo")}
        cases = [(language, size, *texts[language]) for language in texts for size in (WIDE, PHONE)]
        for language, size, count, mark, back in cases:
            with self.subTest(language=language, size=size), self.in_language(language):
                self.reload_at(size)
                self.wait.until(lambda b: self.text_of("unsaved-count") == count.replace("3", "2"))
                self.open_spain()
                self.browser.set_network_conditions(offline=True, latency=0, download_throughput=0,
                                                    upload_throughput=0)
                try:
                    self.element("hex").send_keys(Keys.CONTROL, "a")
                    self.element("hex").send_keys("#F0D020", Keys.ENTER)
                    self.wait.until(lambda b: self.element("problem").is_displayed())
                    self.assertEqual(count, self.text_of("unsaved-count"))
                    self.assertTrue(self.element("team-unsaved").is_displayed())
                    self.assertEqual("● " + mark, self.element("team-unsaved").text)
                    self.assertEqual(f"{back} ({file_colour})", self.element("to-file").text)
                    self.assertEqual([], self.axe_violations(), "a change not taken")
                    self.click_back()
                    self.wait.until(lambda b: "unsaved" in self.element("card-6").get_attribute("class"))
                finally:
                    self.browser.delete_network_conditions()
                self.wait.until(lambda b: self.studio.words(6)[SHIRT1] == 30 | 26 << 5 | 4 << 10)
                self.wait.until(lambda b: not self.element("problem").is_displayed())
                self.assertEqual(count, self.text_of("unsaved-count"), "as the studio counts them")
                self.studio.api("/api/undo", {})
                self.wait.until(lambda b: self.text_of("unsaved-count") == count.replace("3", "2"))

    def test_a_page_the_studio_no_longer_knows_says_what_to_do(self):
        # As when the page's key is of an earlier run of a studio on this port.
        self.browser.execute_script("sessionStorage.setItem('paletas-studio-key', '0'.repeat(32))")
        self.wait.until(lambda b: self.element("problem").is_displayed())
        self.assertIn("another run, which does not know this page", self.element("problem").text)
        self.assertIn("the next paletas studio on the file offers it back", self.element("problem").text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
