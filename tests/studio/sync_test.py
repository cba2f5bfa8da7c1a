#!/usr/bin/python3
"""The page's exchange with the studio in headless Chromium: a request that fails or is refused, and
a page the studio no longer knows."""
import os
import sys
import unittest

from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PageTest, SHIRT1  # noqa: E402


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

    def test_a_page_the_studio_no_longer_knows_says_what_to_do(self):
        # As when the page's key is of an earlier run of a studio on this port.
        self.browser.execute_script("sessionStorage.setItem('paletas-studio-key', '0'.repeat(32))")
        self.wait.until(lambda b: self.element("problem").is_displayed())
        self.assertIn("another run, which does not know this page", self.element("problem").text)
        self.assertIn("the next paletas studio on the file offers it back", self.element("problem").text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
