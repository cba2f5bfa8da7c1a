#!/usr/bin/python3
"""The page when its studio goes away, in headless Chromium: edits taken and drawn while the studio
does not answer and kept until it does, said in plain words and offered as a pack made in the page
when it will not (stopped, or a new run at the address); the last run's unsaved changes offered
back whichever way it ended, with nothing said to be saved beside the offer; colours another
program changed since asked about before they are brought back; and the downloads made in the page
with its credential. Started by ./test.sh."""
import json
import os
import shutil
import signal
import sys
import tempfile
import unittest
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, Studio, chromium, tool, until  # noqa: E402

SHIRT1 = 6


def red_of(word):
    return word & 0x1F


class PageAndItsStudio(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = chromium()
        cls.downloads = tempfile.mkdtemp(prefix="paletas-downloads-")
        cls.browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": cls.downloads})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    def setUp(self):
        self.studio = Studio()
        self.folder = self.studio.folder
        self.studios = [self.studio]
        self.wait = WebDriverWait(self.browser, DEADLINE)
        self.open_page()

    def tearDown(self):
        self.browser.execute_script("window.onbeforeunload = null;")
        self.browser.get("about:blank")
        for studio in self.studios:
            if studio.process.poll() is None:
                studio.stop(keep_folder=True)
        shutil.rmtree(self.folder, ignore_errors=True)
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))

    def open_page(self):
        self.browser.execute_script("window.onbeforeunload = null;")
        self.browser.get(self.studio.url)
        self.wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))

    def element(self, id):
        return self.browser.find_element(By.ID, id)

    def text_of(self, id):
        return self.element(id).get_attribute("textContent")

    def open_spain(self):
        self.element("filter").send_keys("españa 1")
        self.element("team-6").send_keys(Keys.ENTER)
        self.wait.until(lambda b: self.element("team-view").is_displayed())

    def next_studio(self, *arguments):
        self.studio = Studio(self.folder, arguments=arguments)
        self.studios.append(self.studio)
        return self.studio

    def downloaded(self, name):
        """The text of the download `name`, once it is whole."""
        path = os.path.join(self.downloads, name)
        until(lambda: os.path.exists(path) and not any(n.endswith(".crdownload") for n in os.listdir(self.downloads)),
              seconds=20, what=f"the download {name}")
        with open(path) as f:
            return f.read()

    def test_a_page_keeps_what_its_stopped_studio_did_not_take_and_offers_it_as_a_pack(self):
        self.open_spain()
        port = self.studio.base.rsplit(":", 1)[1]
        self.element("red").send_keys(Keys.ARROW_LEFT)
        until(lambda: 6 in self.studio.api("/api/state")[1]["unsaved"], what="the first edit taken")
        self.studio.stop(keep_folder=True)
        # Stopped: the page still takes and draws an edit, keeps it and says so.
        before = self.element("red-number").get_attribute("value")
        self.element("red").send_keys(Keys.ARROW_LEFT)
        shown = int(before) - 1
        self.wait.until(lambda b: self.element("red-number").get_attribute("value") == str(shown))
        self.wait.until(lambda b: self.element("download-pending").is_displayed())
        problem = self.element("problem").text
        self.assertIn("does not answer", problem)
        self.assertIn("1 colour changed here has not reached it", problem)
        self.assertNotEqual("All saved", self.text_of("unsaved-count"))
        self.element("download-pending").click()
        pack = json.loads(self.downloaded("tizal.1.changes.json"))
        self.assertEqual([{"team": 6, "name": "España 1", "slots": {"shirt1": pack["teams"][0]["slots"]["shirt1"]}}],
                         pack["teams"])
        self.assertEqual(shown, pack["teams"][0]["slots"]["shirt1"][0])
        os.remove(os.path.join(self.downloads, "tizal.1.changes.json"))

        # A new run at the same address: it does not know this page, which says so and keeps
        # offering what it holds; "Export unsaved changes" gives that pack too.
        self.next_studio("--port", port)
        self.wait.until(lambda b: "another run" in self.element("problem").text)
        self.assertIn("1 colour changed here had not reached it", self.element("problem").text)
        self.element("export-unsaved").click()
        pack_text = self.downloaded("tizal.1.changes.json")
        with open(os.path.join(self.folder, "page.json"), "w") as f:
            f.write(pack_text)
        # The pack the page made is one the tool and the new run take.
        checked = tool("import", self.studio.file, os.path.join(self.folder, "page.json"),
                       "--dry-run", check=False)
        self.assertEqual(1, checked.returncode, checked.stderr)  # 1: it would change the file
        status, answer = self.studio.api("/api/import", {"pack": pack_text, "apply": True})
        self.assertEqual(200, status, answer)
        self.assertEqual(shown, red_of(self.studio.words(6)[SHIRT1]))
        # What the stopped run took, it kept: the new run offers it back.
        self.assertIn("last_run", self.studio.api("/api/state")[1])

    def test_a_garment_set_while_the_studio_does_not_answer_is_kept_whole(self):
        self.open_spain()
        self.element("whole-part").click()
        self.studio.stop(keep_folder=True)
        self.element("hex").send_keys(Keys.CONTROL, "a")
        self.element("hex").send_keys("#0f0", Keys.ENTER)
        self.wait.until(lambda b: "3 colours changed here have not reached it" in self.element("problem").text)
        self.element("download-pending").click()
        pack = json.loads(self.downloaded("tizal.1.changes.json"))
        self.assertEqual([{"team": 6, "name": "España 1",
                           "slots": {"shirt1": [0, 31, 0], "shirt2": [0, 31, 0], "shirt3": [0, 31, 0]}}],
                         pack["teams"])

    def test_every_ending_is_offered_back_and_nothing_is_said_saved_beside_the_offer(self):
        for ending in ("Ctrl+C", "SIGKILL"):
            with self.subTest(ending):
                self.open_spain()
                self.element("red").send_keys(Keys.ARROW_LEFT)
                until(lambda: 6 in self.studio.api("/api/state")[1]["unsaved"], what="the edit taken")
                edited = self.studio.words(6)[SHIRT1]
                if ending == "SIGKILL":
                    # Its own name: the first that no earlier run's pack had when it started.
                    until(lambda: any(n.startswith("tizal.1.studio-unsaved")
                                      for n in os.listdir(self.studio.folder)),
                          what="the running pack")
                    self.studio.kill()
                else:
                    self.studio.process.send_signal(signal.SIGINT)
                    self.studio.process.communicate(timeout=20)
                self.next_studio()
                self.open_page()
                self.wait.until(lambda b: self.element("offer").is_displayed())
                self.assertEqual("The last run of the studio on this file ended with unsaved changes:",
                                 self.element("offer-text").text)
                self.assertTrue(self.element("offer-what-1").text.startswith("6 España 1, left "))
                self.assertNotIn("All saved", self.text_of("unsaved-count"))
                self.assertNotIn("No changes", self.text_of("status"))
                self.element("offer-dismiss").click()
                self.assertNotIn("All saved", self.text_of("unsaved-count"), "the offer still stands")
                self.assertTrue(self.browser.title.startswith("●"))
                # "Not now" is taken back in place, without loading the page again.
                self.assertEqual("The unsaved changes of the last run wait to be brought back.",
                                 self.element("offer-text").text)
                self.assertFalse(self.element("bring-back-1").is_displayed())
                self.element("offer-show").click()
                self.element("bring-back-1").click()
                self.wait.until(lambda b: self.studio.words(6)[SHIRT1] == edited)
                self.wait.until(lambda b: "1 team unsaved" in self.text_of("unsaved-count"))
                self.studio.api("/api/undo", {})
                self.wait.until(lambda b: self.text_of("unsaved-count") == "All saved")

    def test_colours_another_program_changed_since_the_last_run_are_asked_about(self):
        self.open_spain()
        self.element("red").send_keys(Keys.ARROW_LEFT)
        until(lambda: 6 in self.studio.api("/api/state")[1]["unsaved"], what="the edit taken")
        last_run = self.studio.words(6)[SHIRT1]
        until(lambda: os.path.exists(self.studio.file + ".studio-unsaved.json"), what="the running pack")
        self.studio.kill()
        tool("set", self.studio.file, "6", "shirt1", "3", "4", "5")
        self.next_studio()
        self.open_page()
        self.wait.until(lambda b: self.element("offer").is_displayed())
        self.element("bring-back-1").click()
        self.wait.until(lambda b: self.element("conflict").is_displayed())
        self.assertEqual("Colours changed since the last run", self.element("conflict-title").text)
        self.assertIn("the last run's", self.element("conflict-words").text)
        self.assertEqual(3 | 4 << 5 | 5 << 10, self.studio.words(6)[SHIRT1], "nothing reverted unasked")
        self.element("keep-mine").click()
        self.wait.until(lambda b: not self.element("conflict").is_displayed())
        self.assertEqual(last_run, self.studio.words(6)[SHIRT1])
        self.assertNotIn("last_run", self.studio.api("/api/state")[1])

    def test_the_downloads_are_made_in_the_page_with_its_credential(self):
        self.element("export-all").click()
        request = urllib.request.Request(self.studio.base + "/api/export",
                                         headers={"Authorization": "Bearer " + self.studio.token})
        with urllib.request.urlopen(request, timeout=20) as answer:
            self.assertEqual(answer.read().decode(), self.downloaded("tizal.1.json"))
        self.assertEqual(403, self.studio.api("/api/export", token=False)[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
