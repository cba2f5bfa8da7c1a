#!/usr/bin/python3
"""The unsaved changes earlier runs left, offered on the page in headless Chromium: every pack, the
newest first with its teams and its time, each brought back or dropped by a choice of its own, and
the offer folded away by "Not now" and shown again without loading the page anew; at 1366x768 and
390x844, in English and Spanish, with axe-core finding nothing."""
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, Studio, WIDE  # noqa: E402

HAIR = 0
# Two runs' packs: the older of team 6, two hours ago, the newer of team 7, a minute ago.
PACKS = [("tizal.1.studio-unsaved.json", 6, "shirt1", [31, 0, 0], 7200),
         ("tizal.1.studio-unsaved.2.json", 7, "hair", [0, 31, 0], 60)]


class TheOffers(PageTest):
    def leave_packs(self):
        """The studio started anew on its file beside the packs of two runs that ended without
        bringing them back; the page opened on it."""
        folder = self.studio.folder
        self.leave_the_page()
        self.studio.stop(keep_folder=True)
        now = time.time()
        self.times = {}
        for name, team, slot, rgb, ago in PACKS:
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                json.dump({"version": 1, "teams": [{"team": team, "slots": {slot: rgb}}]}, f)
            os.chmod(path, 0o600)
            os.utime(path, (now - ago, now - ago))
            self.times[name] = int(now - ago)
        self.studio = Studio(folder)
        self.browser.get(self.studio.url)
        self.until_ready()
        self.wait.until(lambda b: self.element("offer").is_displayed())

    def shown_time(self, name, language):
        return self.js("return new Date(arguments[0] * 1000).toLocaleString(arguments[1], "
                       "{dateStyle: 'medium', timeStyle: 'short'});", self.times[name], language)

    def test_every_pack_is_offered_newest_first_until_brought_back_or_dropped(self):
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.emulate(size)
                self.leave_packs()
                self.assertEqual("2 earlier runs of the studio on this file ended with unsaved "
                                 "changes, the newest first:", self.element("offer-text").text)
                newer, older = PACKS[1][0], PACKS[0][0]
                self.assertEqual(f"7 Irlanda 1, left {self.shown_time(newer, 'en')}, kept in {newer}.",
                                 self.element("offer-what-1").text)
                self.assertEqual(f"6 España 1, left {self.shown_time(older, 'en')}, kept in {older}.",
                                 self.element("offer-what-2").text)
                self.assertEqual("● Last run's changes wait", self.text_of("unsaved-count"))
                self.assertEqual([], self.wider_than_the_screen()[1], "nothing past the screen")
                self.assertEqual([], self.axe_violations(), "the offers")

                # Dropping asks once more, in place; kept, nothing changes.
                self.element("drop-1").click()
                self.assertTrue(self.element("drop-yes-1").is_displayed())
                self.assertFalse(self.element("drop-1").is_displayed())
                confirm = self.element("drop-yes-1").find_element("xpath", "..")
                self.assertEqual("Drop them for good? Drop for good Keep them", " ".join(confirm.text.split()))
                self.assertEqual([], self.axe_violations(), "dropping asked about")
                self.element("drop-no-1").click()
                self.assertTrue(self.element("drop-1").is_displayed())
                self.assertTrue(os.path.exists(os.path.join(self.studio.folder, newer)))
                self.element("drop-1").click()
                self.element("drop-yes-1").click()
                self.until_said(f"Dropped the unsaved changes of 7 Irlanda 1: {newer} is removed.")
                self.assertFalse(os.path.exists(os.path.join(self.studio.folder, newer)))
                self.wait.until(lambda b: self.element("offer-text").text ==
                                "The last run of the studio on this file ended with unsaved changes:")
                self.assertIn("6 España 1", self.element("offer-what-1").text)
                self.assertNotEqual(0x3E0, self.studio.words(7)[HAIR], "nothing of it brought in")

                # "Not now" folds it away, and it is shown again in place.
                self.element("offer-dismiss").click()
                self.assertEqual("The unsaved changes of the last run wait to be brought back.",
                                 self.element("offer-text").text)
                self.assertEqual([], self.axe_violations(), "the offer folded")
                self.element("offer-show").click()
                self.assertEqual("bring-back-1", self.js("return document.activeElement.id"))
                self.element("bring-back-1").click()
                self.until_said("Brought back the unsaved changes of an earlier run: 6 España 1. "
                                "Undo takes them back.")
                self.assertEqual(31, self.studio.words(6)[SHIRT1])
                self.wait.until(lambda b: not self.element("offer").is_displayed())
                self.assertFalse(os.path.exists(os.path.join(self.studio.folder, older)),
                                 "gone once its words are in this run's own pack")
                self.wait.until(lambda b: self.text_of("unsaved-count") == "● 1 team unsaved")
                self.element("undo").click()
                self.wait.until(lambda b: self.text_of("unsaved-count") == "All saved")

    def test_the_spanish_page_offers_them_in_spanish_alone(self):
        english = ["the ", "run", "kept", "left", "bring", "drop", "not now", "show"]
        with self.in_language("es"):
            for size in (WIDE, PHONE):
                with self.subTest(size=size):
                    self.emulate(size)
                    self.leave_packs()
                    newer = PACKS[1][0]
                    self.assertEqual("2 usos anteriores del estudio con este archivo terminaron con "
                                     "cambios sin guardar, el más reciente primero:",
                                     self.element("offer-text").text)
                    self.assertEqual(f"7 Irlanda 1, de {self.shown_time(newer, 'es')}, conservados en "
                                     f"{newer}.", self.element("offer-what-1").text)
                    self.assertEqual("Recuperar", self.element("bring-back-1").text)
                    self.assertEqual("Descartar…", self.element("drop-1").text)
                    self.element("drop-2").click()
                    said = " ".join(self.element("offer").text.split())
                    self.assertIn("¿Descartarlos para siempre? Descartar para siempre Conservarlos", said)
                    self.assertEqual([], [w for w in english if w in said.lower().replace(newer, "")
                                          .replace(PACKS[0][0], "")], said)
                    self.assertEqual([], self.axe_violations(), "las ofertas")
                    self.element("drop-no-2").click()
                    self.element("offer-dismiss").click()
                    self.assertEqual("Los cambios sin guardar de 2 usos anteriores esperan a ser "
                                     "recuperados.", self.element("offer-text").text)
                    self.assertEqual("Mostrarlos", self.element("offer-show").text)
                    self.element("offer-show").click()
                    self.element("bring-back-2").click()
                    self.until_said("Se recuperaron cambios sin guardar de un uso anterior: "
                                    "6 España 1. Deshacer los quita.")
                    self.element("drop-1").click()
                    self.element("drop-yes-1").click()
                    self.until_said(f"Se descartaron los cambios sin guardar de 7 Irlanda 1: {newer} "
                                    "se ha borrado.")
                    self.wait.until(lambda b: not self.element("offer").is_displayed())
                    self.element("undo").click()
                    self.wait.until(lambda b: self.text_of("unsaved-count") == "Todo guardado")


if __name__ == "__main__":
    unittest.main(verbosity=2)
