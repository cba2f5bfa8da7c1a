#!/usr/bin/python3
"""Packs in headless Chromium: a pack's fault beside the import until the next pack, and the import's
preview with its swatches, its focus, Enter and Esc."""
import os
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, WIDE, hex_of  # noqa: E402


class ThePacks(PageTest):
    def test_a_packs_fault_is_shown_beside_the_import_with_the_slot_names_until_the_next_pack(self):
        bad, good = self.pack_file("pack_bad.json", self.BAD_SLOT), self.pack_file("mod.json", self.GOOD)
        column = self.BAD_SLOT.index('"shrt1"') + 1
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.element("import-file").send_keys(bad)
                self.wait.until(lambda b: self.element("import-fault").is_displayed())
                self.assertEqual(
                    f'Not imported: pack_bad.json, line 1, column {column}: team 6: "shrt1" is not a slot; did you '
                    'mean "shirt1"? Slots are hair, footwear, skin1, skin2, skin3, skin4, shirt1, shirt2, shirt3, '
                    "pants1, pants2, pants3, socks1, socks2, socks3.", self.element("import-fault").text)
                # Beside the import, not only in the header.
                boxes = self.js("return ['import', 'import-fault'].map((id) => document.getElementById(id)"
                                ".getBoundingClientRect().toJSON())")
                self.assertLess(boxes[1]["top"] - boxes[0]["bottom"], 40)
                self.assertEqual([], self.axe_violations(), "the import's fault")
                # The next pack chosen takes it away.
                self.element("import-file").send_keys(good)
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertFalse(self.element("import-fault").is_displayed())
                ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                # Nor does the header's status tell it any longer.
                self.assertNotIn("shrt1", self.element("status").text)
                self.assertEqual("No changes since the file was opened.", self.element("status").text)
        # The unsaved changes download under a name of their own, apart from the studio's
        # FILE.unsaved.json, once there are any; the search says its range is an example.
        self.js("""
            window.offeredNames = [];
            window.plainClick = HTMLAnchorElement.prototype.click;
            HTMLAnchorElement.prototype.click = function () {
              if (this.download) offeredNames.push(this.download);
              else plainClick.call(this);
            };""")
        try:
            self.element("export-unsaved").click()
            self.wait.until(lambda b: self.element("status").text == "Nothing is unsaved: there is no change to export.")
            self.assertEqual([], self.js("return offeredNames"))
            self.set_word(6, 0, 0x1234)
            self.wait.until(lambda b: self.element("card-6").get_attribute("class").find("unsaved") >= 0)
            self.element("export-unsaved").click()
            self.wait.until(lambda b: self.js("return offeredNames.length"))
            self.assertEqual(["tizal.1.changes.json"], self.js("return offeredNames"))
        finally:
            self.js("HTMLAnchorElement.prototype.click = plainClick")
        self.assertEqual("Search by name, number or range (for example 1-36)", self.text_of("filter-label"))

    def test_the_import_preview_shows_swatches_takes_the_focus_enter_applies_and_esc_cancels(self):
        # "Import pack" is a real button, reached by Tab from the control before it.
        self.element("keys").send_keys(Keys.SHIFT)  # the focus on the header's last button
        ActionChains(self.browser).send_keys(Keys.TAB).perform()
        self.assertEqual("import", self.browser.switch_to.active_element.get_attribute("id"))
        self.assertEqual("button", self.element("import").tag_name)
        pack = os.path.join(self.studio.folder, "mod.json")
        with open(pack, "w") as f:
            f.write('{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 3, "slots": {"hair": [1, 2, 3]}}]}')
        old_hair = self.studio.words(3)[0]
        for key, applied in ((Keys.ESCAPE, False), (Keys.ENTER, True)):
            with self.subTest(key=key):
                self.element("import-file").send_keys(pack)
                self.wait.until(lambda b: self.element("import-preview").is_displayed())
                self.assertEqual("import-apply", self.browser.switch_to.active_element.get_attribute("id"))
                self.assertIn("Pack: mod.json", self.element("import-name").text)
                self.assertEqual("3 Francia 1 · Hair: %s → #081018" % hex_of(old_hair),
                                 self.text_of("import-changes"))
                swatches = self.js("return [...document.querySelectorAll('#import-changes .swatch')].map((s) => getComputedStyle(s).backgroundColor)")
                self.assertEqual("rgb(8, 16, 24)", swatches[1])
                ActionChains(self.browser).send_keys(key).perform()
                self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                want = 3 << 10 | 2 << 5 | 1 if applied else old_hair
                self.until_server_has(3, 0, want)
        # Drop by keyboard: the pack's text pasted on the page.
        self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                "document.body.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true}));",
                '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 4, "slots": {"hair": [5, 6, 7]}}]}')
        self.wait.until(lambda b: self.element("import-preview").is_displayed())
        self.assertIn("Pack: pasted text", self.element("import-name").text)
        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
        self.until_server_has(4, 0, 7 << 10 | 6 << 5 | 5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
