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
from browser import PHONE, PageTest, SHIRT1, Studio, WIDE, tool, until  # noqa: E402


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

    def test_bringing_in_another_programs_save_asks_about_a_colour_both_changed_as_a_save_does(self):
        for size, hair in ((WIDE, (1, 2, 3)), (PHONE, (4, 5, 6))):
            with self.subTest(size=size):
                self.reload_at(size)
                self.open_spain()
                self.element("red").send_keys(Keys.ARROW_LEFT)
                self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
                mine = self.studio.words(6)[SHIRT1]
                theirs = hair[0] | hair[1] << 5 | hair[2] << 10
                # Another program saves Shirt 1 its own way, and a colour of another team.
                tool("set", self.studio.file, "6", "shirt1", "31", "31", "0")
                tool("set", self.studio.file, "30", "hair", *map(str, hair))
                with open(self.studio.file, "rb") as f:
                    by_the_tool = f.read()
                # Said in the pinned header, seen wherever the page is scrolled to.
                self.js("scrollTo(0, document.body.scrollHeight)")
                self.wait.until(lambda b: "Another program saved 2 colours into tizal.1: "
                                "6 España 1, 30 All Star 1." in self.element("status").text)
                self.assertTrue(self.in_viewport("status"))
                self.assertNotEqual("All saved", self.text_of("unsaved-count"))
                self.click_back("bring-in")
                self.wait.until(lambda b: self.element("conflict").is_displayed())
                self.assertEqual("Colours changed on both sides", self.element("conflict-title").text)
                self.assertIn("nothing has been brought in yet", self.element("conflict-text").text)
                self.assertIn("6 España 1 · Shirt 1", self.element("conflict-words").text)
                self.assertFalse(self.element("disk-news").is_displayed(), "one choice at a time")
                self.assertEqual(mine, self.studio.words(6)[SHIRT1], "nothing brought in unasked")
                self.assertNotEqual(theirs, self.studio.words(30)[0])
                self.assertEqual([], self.axe_violations(), "the question")
                # Keeping this page's colour brings in the rest; a save then writes it, asking
                # nothing more.
                self.element("keep-mine").click()
                self.until_said("Brought in 1 change from the file: 30 All Star 1.")
                self.assertFalse(self.element("conflict").is_displayed())
                self.assertEqual(mine, self.studio.words(6)[SHIRT1])
                self.assertEqual(theirs, self.studio.words(30)[0])
                with open(self.studio.file, "rb") as f:
                    self.assertEqual(by_the_tool, f.read(), "nothing written by bringing in")
                self.element("save").click()
                self.wait.until(lambda b: self.element("status").text.startswith("Saved at "))
                self.assertIn(f"(0x{mine:04X})", tool("show", self.studio.file, "6").stdout)
                self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])

    def test_the_spanish_page_asks_the_same_in_spanish_alone(self):
        english = ["the ", "another", "saved", "bring", "keep", "mine", "file's", "choices"]
        with self.in_language("es"):
            for size in (WIDE, PHONE):
                with self.subTest(size=size):
                    self.reload_at(size)
                    self.open_spain()
                    self.element("red").send_keys(Keys.ARROW_LEFT)
                    self.wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
                    tool("set", self.studio.file, "6", "shirt1", "31", "31", str(size[0] % 7))
                    self.wait.until(lambda b: "Otro programa guardó 1 color en tizal.1: 6 España 1."
                                    in self.element("status").text)
                    self.click_back("bring-in")
                    self.wait.until(lambda b: self.element("conflict").is_displayed())
                    said = " ".join(self.element(id).text for id in ("status", "conflict"))
                    self.assertIn("todavía no se ha traído nada", said)
                    self.assertEqual([], [w for w in english if w in said.lower()], said)
                    self.assertEqual("Conservar todos los míos y traer el resto",
                                     self.element("keep-mine").text)
                    self.assertEqual([], self.axe_violations(), "la pregunta")
                    self.element("keep-file").click()
                    self.wait.until(lambda b: not self.element("conflict").is_displayed())
                    self.until_said("Se trajo 1 cambio del archivo: 6 España 1.")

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
        self.assertIn("6 España 1", self.element("offer-what-1").text)
        self.assertIn("tizal.1.studio-unsaved.json", self.element("offer-what-1").text)
        self.element("bring-back-1").click()
        self.until_server_has(6, SHIRT1, edited)
        self.wait.until(lambda b: not self.element("offer").is_displayed())
        self.assertIn("Brought back", self.element("status").text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
