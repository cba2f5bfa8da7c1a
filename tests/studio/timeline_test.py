#!/usr/bin/python3
"""A team's timeline in headless Chromium, in English and Spanish, wide and on a phone: each save of
the team as the file's history keeps it, whichever program made it, with its time, its program and
the player before and after; a point put back for the whole team or one garment as one step of the
history, undone as any other, then saved as usual."""
import os
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

sys.path.insert(0, os.path.dirname(__file__))
from browser import PANTS1, PHONE, PageTest, SHIRT1, WIDE, tool  # noqa: E402

SOCKS1 = 12

SAID = {
    "en": {
        "to": "Saves of this team",
        "title": "The saves of 6 España 1",
        "note": "3 saves of this team, newest first, as the file's history keeps them.",
        "first": "Save 3 · ",
        "programs": ["paletas studio", "paletas set", "paletas studio"],
        "began": "As the history began",
        "part": "the shirt alone",
        "restored": "Put back the shirt alone as the history began: 1 colour (one step: Undo takes it back; save to keep it).",
        "whole": "Put back the whole team as after save 1: 2 colours",
        "before": "6 España 1 before",
    },
    "es": {
        "to": "Guardados de este equipo",
        "title": "Los guardados de 6 España 1",
        "note": "3 guardados de este equipo, el más reciente primero, tal como los guarda la historia del archivo.",
        "first": "Guardado 3 · ",
        "programs": ["paletas studio", "paletas set", "paletas studio"],
        "began": "Como empezó la historia",
        "part": "solo la camiseta",
        "restored": "Se volvió solo la camiseta a como empezó la historia: 1 color (un solo paso: Deshacer lo revierte; guarde para conservarlo).",
        "whole": "Se volvió el equipo entero a como quedó tras el guardado 1: 2 colores",
        "before": "6 España 1 antes",
    },
}


class TheTimeline(PageTest):
    def setUp(self):
        super().setUp()
        self.start = self.studio.words(6)
        # Three saves of team 6: the studio's, another program's, the studio's again (bit 15 set).
        for team, slot, word in ((6, SHIRT1, 0x135E), (6, PANTS1, 0x6144)):
            self.set_word(team, slot, word)
            self.assertEqual(200, self.studio.api("/api/save", {"overwrite": False})[0])
            if slot == SHIRT1:
                self.after_one = self.studio.words(6)
                tool("set", self.studio.file, "6", "socks1", "1", "2", "3")
                self.assertEqual(200, self.studio.api("/api/reload", {})[0])
        self.now = self.studio.words(6)

    def points(self):
        return self.browser.find_elements(By.CSS_SELECTOR, "#timeline-saves .timeline-point")

    def test_a_teams_timeline_shows_each_save_and_puts_any_point_back_as_one_step(self):
        for language in ("en", "es"):
            with self.speaking(language):
                said = SAID[language]
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.reload_at(size)
                        self.js("document.getElementById('team-6').click()")
                        self.wait.until(lambda b: self.element("team-view").is_displayed())
                        self.assertEqual(said["to"], self.element("to-timeline").text)
                        self.element("to-timeline").click()
                        self.wait.until(lambda b: len(self.points()) == 4)
                        self.assertEqual(said["title"], self.text_of("timeline-title"))
                        self.assertTrue(self.text_of("timeline-note").startswith(said["note"]))
                        titles = [p.find_element(By.TAG_NAME, "h3").text for p in self.points()]
                        self.assertTrue(titles[0].startswith(said["first"]), titles[0])
                        self.assertEqual(said["programs"], [t.rsplit(" · ", 1)[1] for t in titles[:3]])
                        self.assertEqual(said["began"], titles[3])
                        labels = self.js("return [...document.querySelectorAll('#timeline-saves canvas')]"
                                         ".map((c) => c.getAttribute('aria-label'))")
                        self.assertEqual(said["before"], labels[0])
                        self.assertEqual(7, len(labels), "before and after of each save, and the start")
                        self.assertEqual([], self.axe_violations(), "the timeline")
                        # The shirt alone put back as the history began: one step.
                        Select(self.element("timeline-part")).select_by_value("shirt")
                        self.assertEqual(said["part"],
                                         Select(self.element("timeline-part")).first_selected_option.text)
                        self.points()[3].find_element(By.CLASS_NAME, "restore").click()
                        self.until_said(said["restored"], whole=True)
                        words = self.studio.words(6)
                        self.assertEqual(self.start[SHIRT1], words[SHIRT1])
                        self.assertEqual(self.now[PANTS1], words[PANTS1], "the shirt alone")
                        # A point's button focused keeps its focus while the page's status
                        # changes (an undo): the list is drawn again only for a new save.
                        self.js("document.querySelectorAll('#timeline-saves .restore')[2].focus()")
                        self.js("document.getElementById('undo').click()")
                        self.wait.until(lambda b: self.studio.words(6) == self.now)
                        self.wait.until(lambda b: self.element("redo").is_enabled())
                        self.assertEqual("save-1-title", self.js(
                            "return document.activeElement.getAttribute('aria-describedby')"))
                        # The whole team as after save 1, then saved: a save of its own.
                        Select(self.element("timeline-part")).select_by_value("all")
                        self.points()[2].find_element(By.CLASS_NAME, "restore").click()
                        self.until_said(said["whole"])
                        self.assertEqual(self.after_one, self.studio.words(6))
                        self.js("document.getElementById('undo').click()")
                        self.wait.until(lambda b: self.studio.words(6) == self.now)
                        self.click_back("timeline-back")
                        self.wait.until(lambda b: self.element("team-view").is_displayed())
        # Put back and saved, the point is a save in the timeline too.
        self.reload_at(WIDE)
        self.js("document.getElementById('team-6').click()")
        self.element("to-timeline").click()
        self.wait.until(lambda b: len(self.points()) == 4)
        self.points()[2].find_element(By.CLASS_NAME, "restore").click()
        self.wait.until(lambda b: self.studio.words(6) == self.after_one)
        self.js("document.getElementById('save').click()")
        self.wait.until(lambda b: len(self.points()) == 5)
        self.assertTrue(self.points()[0].find_element(By.TAG_NAME, "h3").text.startswith("Save 4 · "))

    def test_a_point_put_back_over_another_programs_later_save_is_what_the_save_writes(self):
        # The socks as after save 3 are the page's socks now; another program then saves Socks 1
        # its own way. Put back, the point's socks are what the save writes, not the other's.
        self.js("document.getElementById('team-6').click()")
        self.wait.until(lambda b: self.element("team-view").is_displayed())
        self.element("to-timeline").click()
        self.wait.until(lambda b: len(self.points()) == 4)
        tool("set", self.studio.file, "6", "socks1", "31", "0", "31")
        self.until_said("Another program saved 1 colour into tizal.1: 6 España 1.")
        self.wait.until(lambda b: len(self.points()) == 5)
        Select(self.element("timeline-part")).select_by_value("socks")
        self.points()[1].find_element(By.CLASS_NAME, "restore").click()
        self.until_said("Put back the socks alone as after save 3: 1 colour (one step: Undo takes it "
                        "back; save to keep it).", whole=True)
        self.assertEqual(self.now, self.studio.words(6))
        self.js("document.getElementById('save').click()")
        self.wait.until(lambda b: self.element("status").text.startswith("Saved at "))
        self.assertIn(f"(0x{self.now[SOCKS1]:04X})", tool("show", self.studio.file, "6").stdout)
        self.assertEqual([], self.studio.api("/api/state")[1]["unsaved"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
