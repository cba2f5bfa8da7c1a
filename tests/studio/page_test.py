#!/usr/bin/python3
"""The studio's page as a whole, in headless Chromium: every module it runs asked for at once,
nothing wider than a phone's screen, and axe-core finding nothing on any view."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, WIDE  # noqa: E402


class ThePage(PageTest):
    def test_every_module_the_page_runs_is_asked_for_at_once_and_served_as_javascript(self):
        # A module the page imports but does not preload is only asked for once the module that
        # imports it has arrived: the first picture would wait for each step of the chain.
        ran = self.js("return performance.getEntriesByType('resource').map((e) => e.name)"
                      ".filter((name) => new URL(name).pathname.endsWith('.js'));")
        preloaded = self.js("return [...document.querySelectorAll('link[rel=modulepreload]')]"
                            ".map((link) => link.href);")
        self.assertIn(self.js("return document.querySelector('script[type=module]').src;"), preloaded)
        self.assertEqual(len(preloaded), len(set(preloaded)))
        self.assertEqual([], sorted(set(ran) - set(preloaded)))
        served = self.browser.execute_async_script("""
            const done = arguments[arguments.length - 1];
            Promise.all(arguments[0].map(async (url) => {
              const response = await fetch(url);
              return [url, response.status, response.headers.get('content-type')];
            })).then(done);""", preloaded)
        for url, status, kind in served:
            self.assertEqual((url, 200, "text/javascript; charset=utf-8"), (url, status, kind))

    def test_a_phone_gets_nothing_wider_than_its_screen(self):
        self.sized(PHONE)
        self.assertEqual([390, []], self.wider_than_the_screen(), "the overview")
        self.open_spain()
        self.assertEqual([390, []], self.wider_than_the_screen(), "the team view")
        self.element("to-match").click()
        self.wait.until(lambda b: self.element("match-view").is_displayed())
        self.assertEqual([390, []], self.wider_than_the_screen(), "the match view")
        self.set_word(42, SHIRT1, self.studio.words(6)[SHIRT1])
        self.element("clash-count").click()
        self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
        self.assertEqual([390, []], self.wider_than_the_screen(), "every clash")
        self.element("to-palette").click()
        self.wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, ".palette-colour"))
        self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")[0].click()
        self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
        self.assertEqual([390, []], self.wider_than_the_screen(), "the palette")

    def test_axe_finds_nothing_on_the_overview_team_view_import_preview_match_clashes_and_palette(self):
        self.set_word(80, SHIRT1, self.studio.words(73)[SHIRT1])  # an unsaved mark and a clash mark
        self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#card-80 .clash-mark"))
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.sized(size)
                self.element("pick-5").click()  # the bulk controls shown
                self.assertEqual([], self.axe_violations(), "the overview")
                self.element("team-80").click()
                self.wait.until(lambda b: self.element("team-view").is_displayed())
                self.assertEqual([], self.axe_violations(), "the team view")
                self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                        "document.body.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true}));",
                        '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 4, "slots": {"hair": [5, 6, 7]}}]}')
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertEqual([], self.axe_violations(), "the import preview")
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                self.element("to-match").click()
                self.wait.until(lambda b: self.element("match-verdict").text)
                self.assertEqual([], self.axe_violations(), "the match view")
                self.element("match-back").click()
                self.element("clash-count").click()
                self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
                self.assertEqual([], self.axe_violations(), "every clash")
                self.element("clash-back").click()
                self.element("to-palette").click()
                self.wait.until(lambda b: self.browser.find_elements(By.CSS_SELECTOR, "#near-groups button"))
                chip = self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")[1]
                if chip.get_attribute("aria-pressed") != "true":  # a choice stays while the page does
                    chip.click()
                self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                self.assertEqual([], self.axe_violations(), "the palette")
                self.click_back("palette-back")
                self.click_back()
                self.js("scrollTo(0, 0)")  # back at the top, where the box is
                self.element("pick-5").click()


if __name__ == "__main__":
    unittest.main(verbosity=2)
