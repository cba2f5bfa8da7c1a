#!/usr/bin/python3
"""The page's languages in headless Chromium: a Spanish browser's page in Spanish alone (refusals,
parts, copying, colour entry, keys, import faults, every clash, the match and the palette), and
English's shorts and colour."""
import fcntl
import os
import re
import sys
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, PANTS1, PHONE, PageTest, SHIRT1, WIDE, chromium  # noqa: E402


class TheTexts(PageTest):
    def test_spanish_texts_for_a_spanish_browser(self):
        spanish = chromium("es")
        try:
            spanish.get(self.studio.url)
            WebDriverWait(spanish, DEADLINE).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            self.assertEqual("Rojo", spanish.find_element(By.CSS_SELECTOR, "label[for=red]").get_attribute("textContent"))
            self.assertEqual("Guardar", spanish.find_element(By.ID, "save").text)
        finally:
            spanish.quit()

    def test_the_spanish_page_says_what_the_studio_refused_in_spanish_alone(self):
        english = ["out of", "changed", "cannot", "the ", "is ", "slot", "team ", "refused",
                   "malformed", "must", "nothing", "waited", "another program", "could not"]
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)

        def shown():
            return " ".join(spanish.find_element(By.ID, id).text for id in ("status", "note"))

        def only_spanish(expected):
            wait.until(lambda b: expected in shown())
            found = [word for word in english if word in shown().lower()]
            self.assertEqual([], found, shown())

        try:
            spanish.get(self.studio.url)
            wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            # A pack with a colour out of range, chosen as a modder chooses one.
            pack = os.path.join(self.studio.folder, "pack_bad.json")
            text = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]}'
            with open(pack, "w") as f:
                f.write(text)
            spanish.find_element(By.ID, "import-file").send_keys(pack)
            only_spanish(f"pack_bad.json, línea 1, columna {text.index('40') + 1}: equipo 6, Camiseta 1: "
                         "el rojo 40 se sale de 0..31.")

            # An edit the studio refuses: the page's own request, made to carry red 40.
            filter_box = spanish.find_element(By.ID, "filter")
            filter_box.send_keys("españa 1")
            spanish.find_element(By.ID, "team-6").send_keys(Keys.ENTER)
            wait.until(lambda b: b.find_element(By.ID, "team-view").is_displayed())
            spanish.execute_script("""
                const real = window.fetch;
                window.fetch = (path, options) => {
                  if (path !== "/api/edit") return real(path, options);
                  window.fetch = real;
                  const body = JSON.parse(options.body);
                  body.edits[0].red = 40;
                  return real(path, {...options, body: JSON.stringify(body)});
                };""")
            spanish.find_element(By.ID, "red").send_keys(Keys.ARROW_LEFT)
            only_spanish("Equipo 6, Camiseta 1: el rojo 40 se sale de 0..31.")

            # A save while another program holds the file's lock for longer than the studio waits.
            spanish.find_element(By.ID, "red").send_keys(Keys.ARROW_LEFT)
            wait.until(lambda b: 6 in self.studio.api("/api/state")[1]["unsaved"])
            # The programs' lock of a file is a lock file beside it, as they keep it.
            lock = os.path.join(os.path.dirname(os.path.realpath(self.studio.file)),
                                ".paletas-%016x.lock" % os.stat(self.studio.file).st_ino)
            with open(os.open(lock, os.O_RDWR | os.O_CREAT, 0o600), "rb") as held:
                fcntl.flock(held, fcntl.LOCK_EX)
                fcntl.lockf(held, fcntl.LOCK_EX)
                spanish.find_element(By.ID, "save").click()
                only_spanish("Otro programa tiene bloqueado tizal.1; se esperaron 5 segundos; no se escribió nada.")
        finally:
            spanish.quit()

    def test_the_spanish_page_speaks_spanish_alone_in_parts_copying_colour_entry_keys_and_import_faults(self):
        english = ["Apply", "whole", "before", "now", "only", "Took", "Keys", "Close", "Search", "did you",
                   "Slots are", "clipboard", "the shirt", "not imported", "Not imported", "Enter", "Shift"]
        bad = self.pack_file("pack_bad.json", self.BAD_SLOT)
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)
        find = lambda id: spanish.find_element(By.ID, id)
        text = lambda id: find(id).get_attribute("textContent")

        def english_in(*ids):
            shown = " ".join(text(id) for id in ids)
            return [word for word in english if re.search(r"\b%s\b" % word, shown)], shown

        try:
            spanish.execute_cdp_cmd("Browser.setPermission", {
                "origin": self.studio.base, "permission": {"name": "clipboard-read"}, "setting": "denied"})
            for size in (WIDE, PHONE):
                with self.subTest(size=size):
                    width, height = size
                    spanish.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                    spanish.get(self.studio.url)
                    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
                    self.assertEqual("Buscar por nombre, número o rango (por ejemplo, 1-36)", text("filter-label"))
                    find("import-file").send_keys(bad)
                    wait.until(lambda b: find("import-fault").is_displayed())
                    self.assertIn('¿quería decir «shirt1»? Los nombres son hair, footwear', text("import-fault"))
                    self.assertTrue(text("import-fault").startswith("No se importó: pack_bad.json, línea 1"))
                    spanish.execute_script("document.getElementById('team-6').click()")
                    wait.until(lambda b: find("team-view").is_displayed())
                    self.assertEqual("Aplicar a toda la camiseta (Camiseta 1, 2 y 3)", text("whole-part-label"))
                    self.assertEqual(["solo Camiseta 1", "la camiseta", "el pantalón", "las medias", "el uniforme",
                                      "pelo y piel", "todo"],
                                     [o.text for o in Select(find("copy-part")).options])
                    start = spanish.execute_script("return document.getElementById('hex').value")
                    hex_field = find("hex")
                    hex_field.send_keys(Keys.CONTROL, "a")
                    hex_field.send_keys("#f00" if size == WIDE else "#0f0", Keys.ENTER)
                    wait.until(lambda b: text("compare-note").startswith("Izquierda: Camiseta 1 antes, " + start))
                    hex_field.send_keys("#12", Keys.ENTER)
                    self.assertIn("«#12» no es un color", text("hex-note"))
                    find("paste-colour").click()
                    wait.until(lambda b: "El navegador no dejó a la página leer el portapapeles" in text("status"))
                    # The header's button, or "?" (a phone's header leaves the button out).
                    if size == WIDE:
                        find("keys").click()
                    else:
                        ActionChains(spanish).key_down(Keys.SHIFT).send_keys("?").key_up(Keys.SHIFT).perform()
                    wait.until(lambda b: find("keys-help").is_displayed())
                    self.assertIn("el color siguiente o el anterior del equipo", text("keys-list"))
                    self.assertIn("Ctrl+Mayús+Z", text("keys-list"))
                    found, shown = english_in("bar", "team-view", "file-tools", "keys-help")
                    self.assertEqual([], found, shown)
                    find("keys-close").click()
        finally:
            spanish.quit()

    def test_the_spanish_page_speaks_spanish_only_even_after_a_refused_pack(self):
        spanish = chromium("es")
        try:
            spanish.get(self.studio.url)
            WebDriverWait(spanish, DEADLINE).until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
            spanish.find_element(By.ID, "team-6").click()
            slot_texts = [e.text for e in spanish.find_elements(By.CSS_SELECTOR, "#slots button")]
            self.assertIn("Pantalón 1: el pantalón", slot_texts[9])
            self.assertFalse([s for s in slot_texts if re.search(r"\\br \\d+ g \\d+ b \\d+", s)], slot_texts)
            pack = os.path.join(self.studio.folder, "pack_bad.json")
            text = '{"format": "paletas-kit-pack", "version": 1, "teams": [{"team": 6, "slots": {"shirt1": [40, 0, 0]}}]}'
            with open(pack, "w") as f:
                f.write(text)
            refused = self.studio.api("/api/import", {"pack": text, "name": "pack_bad.json"})[1]
            spanish.find_element(By.ID, "import-file").send_keys(pack)
            status = spanish.find_element(By.ID, "status")
            WebDriverWait(spanish, DEADLINE).until(lambda b: "pack_bad.json" in status.text)
            page = spanish.find_element(By.TAG_NAME, "main").text + status.text
            self.assertNotIn(refused["error"], page)
            english = [w for w in ("out of", "team", "slot", "changed", "cannot", "refused", "Could not")
                       if re.search(r"\\b%s\\b" % w, status.text)]
            self.assertEqual([], english, status.text)
        finally:
            spanish.quit()

    def test_english_says_shorts_and_colour(self):
        self.open_spain()
        body = self.element("team-view").text
        self.assertIn("Shorts 1", body)
        self.assertNotIn("Pants", body)
        self.assertNotIn("Color ", body)

    def test_the_spanish_page_says_every_clash_the_match_and_the_palette_in_spanish_only(self):
        self.set_word(6, PANTS1, self.studio.words(6)[SHIRT1])
        # Beside the demo's own clashes (its sky blue against white, yellow over white).
        problems = self.studio.api("/api/clashes")[1]["problems"]
        clashing = self.studio.api("/api/state")[1]["clashes"]
        english = re.compile(r"\b(apart|needed|Suggested|Apply|Shirts?|Shorts|clash(es)?|Back|palette|"
                             r"colours?|slots?|teams?|Replace|Merge|Near|Home|Away|wears?|used|times)\b")
        spanish = chromium("es")
        wait = WebDriverWait(spanish, DEADLINE)
        shown = lambda id: spanish.find_element(By.ID, id).text
        try:
            for width, height in (WIDE, PHONE):
                with self.subTest(size=(width, height)):
                    spanish.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
                    spanish.get(self.studio.url)
                    wait.until(lambda b: b.find_element(By.TAG_NAME, "body").get_attribute("data-ready"))
                    wait.until(lambda b: shown("clash-count") == f"⚠ {len(problems)} choques")
                    spanish.find_element(By.ID, "clash-count").click()
                    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#clash-list .apply-fix"))
                    view = shown("clash-view")
                    self.assertIn("Camiseta y pantalón de 6 España 1", view)
                    self.assertIn("a 0 de distancia; hacen falta 35", view)
                    self.assertIn("Arreglo propuesto: Pantalón 1 de 6 España 1", view)
                    self.assertIsNone(english.search(view), view)
                    spanish.find_element(By.ID, "clash-back").click()
                    spanish.find_element(By.ID, "filter").send_keys("choque")
                    wait.until(lambda b: f"{len(clashing)} equipos en algún choque" in shown("find-note"))
                    spanish.find_element(By.ID, "filter").clear()
                    spanish.find_element(By.ID, "team-6").click()
                    wait.until(lambda b: "camiseta y pantalón a 0 de distancia; hacen falta 35" in shown("clashes"))
                    self.assertIsNone(english.search(shown("clashes")), shown("clashes"))
                    spanish.find_element(By.ID, "to-match").click()
                    wait.until(lambda b: "hacen falta 35" in shown("away-kits"))
                    self.assertIsNone(english.search(shown("match-view")), shown("match-view"))
                    spanish.find_element(By.ID, "match-back").click()
                    spanish.find_element(By.ID, "to-palette").click()
                    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#near-groups button"))
                    spanish.find_elements(By.CSS_SELECTOR, ".palette-colour")[1].click()
                    wait.until(lambda b: b.find_element(By.ID, "palette-chosen").is_displayed())
                    view = shown("palette-view")
                    self.assertIn("La paleta del juego", view)
                    self.assertIn("Colores casi iguales", view)
                    self.assertIsNone(english.search(view), view)
                    self.assertIsNone(english.search(shown("bar")), shown("bar"))
        finally:
            spanish.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
