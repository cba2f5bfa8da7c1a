#!/usr/bin/python3
"""Saving in headless Chromium: another program's save brought in and only the words both sides
changed asked about, a file replaced under its name, the status, the marks and the title, leaving
with unsaved changes, the pack kept when the studio stops, and a killed run's changes brought
back."""
import os
import shutil
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PageTest, SHIRT1, Studio, tool, until  # noqa: E402


class TheSave(PageTest):
    def test_another_programs_save_is_brought_in_and_only_words_both_changed_are_asked_about(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        mine = self.studio.words(6)[SHIRT1]
        # Another program saves another team: the page hears of it without a save.
        tool("set", self.studio.file, "30", "hair", "1", "2", "3")
        self.wait.until(lambda b: self.element("disk-news").is_displayed())
        self.assertIn("30 All Star 1", self.element("disk-news-text").text)
        # The save keeps both and says what it brought in.
        self.element("save").click()
        self.wait.until(lambda b: "brought in 1 change" in self.element("status").text)
        self.assertIn("30 All Star 1", self.element("status").text)
        self.assertFalse(self.element("disk-news").is_displayed())
        shown = tool("show", self.studio.file, "6", "30").stdout
        self.assertIn("r  1 g  2 b  3", shown)
        self.assertEqual(mine, self.studio.words(6)[SHIRT1])

        # The same word changed on both sides: the page asks, with both colours, and writes
        # nothing until the user chooses.
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        tool("set", self.studio.file, "6", "shirt1", "31", "31", "0")
        with open(self.studio.file, "rb") as f:
            by_the_tool = f.read()
        # The page hears of it first, so that the banner does not come in under the click.
        self.wait.until(lambda b: "6 España 1" in self.element("disk-news-text").text)
        self.element("save").click()
        self.wait.until(lambda b: self.element("conflict").is_displayed())
        words = self.element("conflict-words").text
        self.assertIn("6 España 1 · Shirt 1", words)
        self.assertIn("the file's #F8F800", words)
        with open(self.studio.file, "rb") as f:
            self.assertEqual(by_the_tool, f.read())
        self.browser.find_element(By.CSS_SELECTOR, '#conflict-words input[value="file"]').click()
        self.element("save-choices").click()
        self.wait.until(lambda b: not self.element("conflict").is_displayed())
        self.assertEqual(0x03FF, self.studio.words(6)[SHIRT1])
        with open(self.studio.file, "rb") as f:
            self.assertEqual(by_the_tool, f.read())
        self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])

    def test_a_file_replaced_under_its_name_is_said_to_be_replaced_not_a_conflict_of_colours(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_RIGHT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        with open(self.studio.file, "rb") as f:
            copy = f.read()
        with open(self.studio.file + ".new", "wb") as f:
            f.write(copy)
        os.replace(self.studio.file + ".new", self.studio.file)
        self.element("save").click()
        self.wait.until(lambda b: self.element("conflict").is_displayed())
        self.assertEqual("The file was replaced", self.element("conflict-title").text)
        self.assertIn("replaced", self.element("status").text)
        self.assertNotIn("both sides", self.element("status").text)

    def test_the_status_the_marks_and_the_title_say_what_is_true_now(self):
        self.assertEqual("paletas: kit studio", self.browser.title)
        self.open_spain()
        self.assertFalse(self.element("team-unsaved").is_displayed())
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.browser.title.startswith("● "))
        self.wait.until(lambda b: self.element("team-unsaved").is_displayed())
        self.assertIn("1 team unsaved", self.element("unsaved-count").text)
        # Ctrl+S saves, and the status says when.
        ActionChains(self.browser).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        self.wait.until(lambda b: self.element("status").text.startswith("Saved at "))
        saved_at = self.element("status").text
        self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])
        self.assertEqual("paletas: kit studio", self.browser.title)
        self.assertFalse(self.element("team-unsaved").is_displayed())
        # Two more edits: the status no longer says all is saved.
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.element("slot-hair").click()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: self.element("status").text.startswith("Unsaved changes in 1 team."))
        self.assertIn("Last saved at " + saved_at[len("Saved at "):], self.element("status").text)
        self.element("back").click()
        self.assertIn("unsaved", self.element("card-6").text)
        # Another program's save brought in says so.
        tool("set", self.studio.file, "30", "hair", "1", "2", "3")
        self.wait.until(lambda b: self.element("disk-news").is_displayed())
        self.element("bring-in").click()
        self.wait.until(lambda b: "Brought in 1 change from the file: 30 All Star 1" in self.element("status").text)

    def test_leaving_with_unsaved_changes_asks_first(self):
        # WebDriver accepts a page's question on leaving by itself (its W3C standard requires
        # that), so what is checked is that the page asks: it cancels the browser's
        # "beforeunload", which is what makes a browser ask the user.
        leave = ("const e = new Event('beforeunload', {cancelable: true});"
                 "window.dispatchEvent(e); return e.defaultPrevented;")
        self.assertFalse(self.browser.execute_script(leave))
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        self.assertTrue(self.browser.execute_script(leave))
        self.element("save").click()
        self.wait.until(lambda b: "Saved" in self.element("status").text)
        self.assertFalse(self.browser.execute_script(leave))

    def test_stopping_the_studio_keeps_unsaved_changes_in_a_pack(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        folder = self.studio.folder
        self.studio.process.send_signal(2)
        out, _ = self.studio.process.communicate(timeout=20)
        last = out.strip().splitlines()[-1]
        self.assertIn("tizal.1.studio-unsaved.json: the next paletas studio tizal.1 offers them back", last)
        with open(os.path.join(folder, "tizal.1.studio-unsaved.json")) as pack:
            self.assertIn('"team": 6', pack.read())
        self.studio.stop = lambda: shutil.rmtree(folder, ignore_errors=True)  # stopped already

    def test_the_page_brings_back_what_a_killed_studio_left(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
        edited = self.studio.words(6)[SHIRT1]
        until(lambda: os.path.exists(self.studio.file + ".studio-unsaved.json"), what="the running pack")
        folder = self.studio.folder
        self.studio.kill()
        self.studio = Studio(folder)
        self.leave_the_page(self.studio.url)
        self.until_ready()
        self.wait.until(lambda b: self.element("offer").is_displayed())
        self.assertIn("6 España 1", self.element("offer-text").text)
        self.assertIn("tizal.1.studio-unsaved.json", self.element("offer-text").text)
        self.element("bring-back").click()
        self.until_server_has(6, SHIRT1, edited)
        self.wait.until(lambda b: not self.element("offer").is_displayed())
        self.assertIn("Brought back", self.element("status").text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
