#!/usr/bin/python3
"""Kit codes in headless Chromium, in English and Spanish, wide and on a phone: "Copy as code" for a
team and for the teams selected gives the tool's code, a browser that lets nothing be copied gets it
shown, and a code in a forum post pasted or dropped on the page is previewed with its players and
applied as one step of the history; a damaged one is refused beside the import in the page's
language."""
import os
import shutil
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import PHONE, PageTest, SHIRT1, WIDE, tool  # noqa: E402

SAID = {
    "en": {
        "copied": "Copied the code of 1 team (61 characters): paste it in a post, and on a page of the studio to take it back.",
        "copied_two": "Copied the code of 2 teams (114 characters)",
        "shown": "The browser lets nothing be copied: the code is selected below, for Ctrl+C.",
        "title": "What the kit code changes",
        "name": "Kit code from pasted text",
        "dropped": "Kit code from the text dropped",
        "before": "6 España 1 before",
        "damaged": "Not imported: pasted text, line 4, column 17: part 2 of the code does not check: one of its characters was changed, lost or added.",
        "copy": "Copy as code",
    },
    "es": {
        "copied": "Se copió el código de 1 equipo (61 caracteres): péguelo en un mensaje, y en una página del estudio para recuperarlo.",
        "copied_two": "Se copió el código de 2 equipos (114 caracteres)",
        "shown": "El navegador no deja copiar nada: el código está seleccionado abajo, para copiarlo con Ctrl+C.",
        "title": "Cambios del código de uniformes",
        "name": "Código de uniformes de texto pegado",
        "dropped": "Código de uniformes de el texto soltado",
        "before": "6 España 1 antes",
        "damaged": "No se importó: texto pegado, línea 4, columna 17: la parte 2 del código no cuadra: se cambió, se perdió o sobra uno de sus caracteres.",
        "copy": "Copiar como código",
    },
}


class TheCodes(PageTest):
    def other_file_code(self, teams):
        """The code of `teams` of another game file: the studio's own with three colours changed
        (bit 15 set in one)."""
        other = os.path.join(self.studio.folder, "other.1")
        shutil.copy(self.studio.file, other)
        tool("set", other, "6", "shirt1", "--hex", "F0D020")
        tool("set", other, "6", "pants1", "2", "4", "40")
        tool("set", other, "42", "shirt1", "--hex", "2050C0")
        return tool("code", other, teams).stdout.strip(), other

    def paste(self, text):
        self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                "document.body.dispatchEvent(new ClipboardEvent('paste', {clipboardData: d, bubbles: true}));", text)

    def clipboard(self):
        return self.browser.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))")

    def test_copy_as_code_gives_the_tools_code_of_a_team_and_of_the_teams_selected(self):
        for language in ("en", "es"):
            with self.speaking(language):
                said = SAID[language]
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.browser.execute_cdp_cmd("Browser.grantPermissions", {
                            "origin": self.studio.base,
                            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
                        self.reload_at(size)
                        # An unsaved change is in the code: it is of the table as the page shows it.
                        self.set_word(6, SHIRT1, 0x8421)
                        self.js("document.getElementById('team-6').click()")
                        self.wait.until(lambda b: self.element("team-view").is_displayed())
                        self.assertEqual(said["copy"], self.element("copy-code").text)
                        self.element("copy-code").click()
                        self.until_said(said["copied"], whole=True)
                        code = self.clipboard()
                        self.assertEqual(0x8421, self.studio.words(6)[SHIRT1])
                        self.assertEqual(61, len(code))
                        self.assertEqual([], self.axe_violations(), "the team view")
                        self.click_back()
                        self.wait.until(lambda b: self.element("overview").is_displayed())
                        self.assertFalse(self.element("copy-code-selected").is_enabled())
                        for team in (6, 42):
                            self.js(f"document.getElementById('pick-{team}').click()")
                        self.wait.until(lambda b: self.element("copy-code-selected").is_enabled())
                        self.element("copy-code-selected").click()
                        self.until_said(said["copied_two"])
                        both = self.clipboard()
                        self.assertEqual([], self.axe_violations(), "the overview")
                        # The codes are the tool's of the file as the page shows it: saved, they agree.
                        self.assertEqual(200, self.studio.api("/api/save", {"overwrite": False})[0])
                        self.assertEqual(code, tool("code", self.studio.file, "6").stdout.strip())
                        self.assertEqual(both, tool("code", self.studio.file, "6,42").stdout.strip())
                        self.js("document.getElementById('select-none').click()")

    def test_a_browser_that_lets_nothing_be_copied_gets_the_code_shown_and_selected(self):
        for language in ("en", "es"):
            with self.speaking(language):
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.reload_at(size)
                        self.js("navigator.clipboard.writeText = () => Promise.reject(new Error('no'))")
                        self.js("document.getElementById('team-6').click()")
                        self.wait.until(lambda b: self.element("team-view").is_displayed())
                        self.element("copy-code").click()
                        self.wait.until(lambda b: self.element("code-dialog").is_displayed())
                        self.until_said(SAID[language]["shown"], whole=True)
                        self.assertEqual(tool("code", self.studio.file, "6").stdout.strip(),
                                         self.element("code-text").get_attribute("value"))
                        self.assertEqual([0, 61], self.js(
                            "const f = document.getElementById('code-text');"
                            "return [f.selectionStart, f.selectionEnd]"))
                        self.assertEqual("code-text", self.browser.switch_to.active_element.get_attribute("id"))
                        self.assertEqual([], self.axe_violations(), "the code shown")
                        self.element("code-close").click()
                        self.wait.until(lambda b: not self.element("code-dialog").is_displayed())

    def test_a_code_in_a_forum_post_is_previewed_with_its_players_and_applied_as_one_step(self):
        code, other = self.other_file_code("6,42")
        wrapped = code[:50] + "\r\n    " + code[50:]
        post = f"My Spain kits, both:\n\n    \u201c{wrapped}\u201d\n\nCheers!"
        # A character of the second part (code[62:114]) changed, on the post's fourth line.
        at = post.index(code[50:]) + 70 - 50
        damaged = post[:at] + ("Z" if post[at] != "Z" else "Y") + post[at + 1:]
        original = [self.studio.words(6), self.studio.words(42)]
        for language in ("en", "es"):
            with self.speaking(language):
                said = SAID[language]
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.reload_at(size)
                        self.paste(post)
                        self.wait.until(lambda b: self.element("import-preview").is_displayed())
                        self.assertEqual(said["title"], self.element("import-title").text)
                        self.assertEqual(said["name"], self.element("import-name").text)
                        changes = self.text_of("import-changes")
                        self.assertIn("#F0D020", changes)
                        self.assertIn("#2050C0", changes)
                        # The players before and after, each drawn in its colours.
                        labels = self.js("return [...document.querySelectorAll('#import-players canvas')]"
                                         ".map((c) => c.getAttribute('aria-label'))")
                        self.assertEqual(4, len(labels))
                        self.assertEqual(said["before"], labels[0])
                        shirt = self.slot_pixels(self.template(), SHIRT1)[0]
                        after = self.js("const c = document.querySelectorAll('#import-players canvas')[1];"
                                        "return Array.from(c.getContext('2d').getImageData(arguments[0], arguments[1],"
                                        " 1, 1).data.slice(0, 3))", *shirt)
                        self.assertEqual([0xF0, 0xD0, 0x20], after)
                        self.assertEqual([], self.axe_violations(), "the code's preview")
                        self.assertEqual(original, [self.studio.words(6), self.studio.words(42)],
                                         "a preview changes nothing")
                        ActionChains(self.browser).send_keys(Keys.ENTER).perform()
                        self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                        self.until_server_has(6, SHIRT1, 30 | 26 << 5 | 4 << 10)
                        self.assertEqual(2 | 4 << 5 | 40 << 10, self.studio.words(6)[9], "bit 15 kept")
                        # One step of the history takes the whole code back.
                        self.js("document.getElementById('undo').click()")
                        self.wait.until(lambda b: [self.studio.words(6), self.studio.words(42)] == original)
                        # Dropped as text, as a code selected in a post and dragged onto the page.
                        self.js("const d = new DataTransfer(); d.setData('text/plain', arguments[0]);"
                                "document.dispatchEvent(new DragEvent('drop', {dataTransfer: d, bubbles: true}));",
                                code)
                        self.wait.until(lambda b: self.element("import-preview").is_displayed())
                        self.assertEqual(said["dropped"], self.element("import-name").text)
                        ActionChains(self.browser).send_keys(Keys.ESCAPE).perform()
                        self.wait.until(lambda b: not self.element("import-preview").is_displayed())
                        # A character changed: refused beside the import, in the page's language.
                        self.paste(damaged)
                        self.wait.until(lambda b: self.element("import-fault").is_displayed())
                        self.assertEqual(said["damaged"], self.element("import-fault").text)
                        self.assertEqual([], self.axe_violations(), "the code's fault")
                        self.assertEqual(original, [self.studio.words(6), self.studio.words(42)])


if __name__ == "__main__":
    unittest.main(verbosity=2)
