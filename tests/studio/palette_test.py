#!/usr/bin/python3
"""The game's palette in headless Chromium: where each colour is, replacing it everywhere or in the
teams selected, and near colours merged; the palette downloaded as GIMP's, JASC's and a hex file,
and a palette file dropped on the page, whose colours join those at hand, in English and Spanish,
wide and on a phone."""
import os
import subprocess
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(__file__))
from browser import ENGLISH_SLOTS, PHONE, PageTest, SHIRT1, SLOTS, TOOL, WIDE  # noqa: E402


class ThePalette(PageTest):
    def test_the_palette_shows_where_each_colour_is_replaces_it_and_merges_near_ones(self):
        palette = self.studio.api("/api/palette?near=2")[1]
        colours, group = palette["colours"], palette["groups"][0]
        red = colours[1]
        teams = list(dict.fromkeys(p["team"] for p in red["places"]))
        template = self.template()
        for size in (WIDE, PHONE):
            with self.subTest(size=size):
                self.reload_at(size)
                self.element("to-palette").click()
                chips = lambda: self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")
                self.wait.until(lambda b: len(chips()) == len(colours))
                self.assertEqual(f"{len(colours)} colours in the 1335 slots of the 89 teams, the most used first. "
                                 "Choose one to see where it is.", self.text_of("palette-summary"))
                self.assertEqual([f"{c['preview']} {c['count']} slots" for c in colours[:3]],
                                 [c.get_attribute("textContent") for c in chips()[:3]])
                # Chosen: every team and slot that uses it, the rest of each player veiled.
                chips()[1].click()
                self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                self.assertEqual("true", chips()[1].get_attribute("aria-pressed"))
                self.assertEqual(f"{red['preview']}: {red['count']} slots in {len(teams)} teams",
                                 self.text_of("chosen-title"))
                places = self.browser.find_elements(By.CSS_SELECTOR, "#palette-places .place")
                self.assertEqual([int(p.find_element(By.CLASS_NAME, "label").text.split()[0]) for p in places], teams)
                first = [SLOTS.index(p["slot"]) for p in red["places"] if p["team"] == teams[0]]
                self.assertEqual(", ".join(ENGLISH_SLOTS[SLOTS[s]] for s in first),
                                 places[0].find_element(By.CLASS_NAME, "hint").text)
                shirt = next(p["team"] for p in red["places"] if p["slot"] == "shirt1")
                painted = set(self.slot_pixels(template, SHIRT1))
                inside = next((x, y) for (x, y) in painted
                              if all(n in painted for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1))))
                other = self.slot_pixels(template, SLOTS.index("hair"))[0]
                veil = lambda p: self.js("return arguments[0].getContext('2d').getImageData(arguments[1], arguments[2], 1, 1).data[3];",
                                         places[teams.index(shirt)].find_element(By.CLASS_NAME, "outline"),
                                         2 * p[0] + 1, 2 * p[1] + 1)
                self.assertEqual(0, veil(inside))
                self.assertGreater(veil(other), 100)

                # Replaced in the teams selected in the overview, as one step.
                self.click_back("palette-back")
                for team in teams[:2]:
                    self.element(f"pick-{team}").click()
                self.click_back("to-palette")  # the file's tools, at the top of the page
                self.wait.until(lambda b: len(chips()) == len(colours))
                self.assertEqual("true", chips()[1].get_attribute("aria-pressed"), "still chosen")
                self.element("replace-hex").send_keys("#10E0A0")
                self.element("replace-selected").click()
                self.assertIn("only in the 2 selected teams", self.text_of("replace-selected-label"))
                if size == PHONE:  # Enter in the hex field replaces as the button does
                    self.element("replace-hex").send_keys(Keys.ENTER)
                else:
                    self.element("replace").click()
                green = 20 << 10 | 28 << 5 | 2
                word = int(red["word"], 16)
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == green
                                              for p in red["places"] if p["team"] in teams[:2]))
                self.assertTrue(all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == word
                                    for p in red["places"] if p["team"] not in teams[:2]))
                slots = sum(p["team"] in teams[:2] for p in red["places"])
                self.assertEqual(f"{red['preview']} is now #10E0A0 in {slots} slots of 2 teams.",
                                 self.element("status").text)
                self.element("undo").click()
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == word
                                              for p in red["places"]))
                # A near group merged into its most used colour, as one step.
                merge = self.browser.find_element(
                    By.XPATH, f"//ul[@id='near-groups']/li[contains(., '{colour_of(colours, group[1])['preview']}')]//button")
                self.assertEqual(f"Merge into {colour_of(colours, group[0])['preview']}", merge.text)
                merge.click()
                merged = [p for w in group[1:] for p in colour_of(colours, w)["places"]]
                self.wait.until(lambda b: all(self.studio.words(p["team"])[SLOTS.index(p["slot"])] == int(group[0], 16)
                                              for p in merged))
                self.element("undo").click()
                self.wait.until(lambda b: self.studio.api("/api/palette?near=2")[1]["groups"][0] == group)
                self.click_back("palette-back")
                self.element("select-none").click()


    def test_the_replaces_entry_shows_what_it_sets_and_an_undone_replace_keeps_the_colour_chosen(self):
        nearest = {"en": "#F0D021 → #F0D020, the game's nearest (32 levels a channel).",
                   "es": "#F0D021 → #F0D020, el más cercano del juego (32 niveles por canal)."}
        invalid = {"en": "“#F0D0” is not a colour: type # and six hex digits, as #C82020, or three, as #F00.",
                   "es": "«#F0D0» no es un color: escriba # y seis cifras hexadecimales, como #C82020, o tres, como #F00."}
        chosen = self.studio.api("/api/palette?near=2")[1]["colours"][1]
        for language in ("en", "es"):
            for size in (WIDE, PHONE):
                with self.subTest(language=language, size=size), self.in_language(language):
                    self.reload_at(size)
                    self.element("to-palette").click()
                    chips = lambda: self.browser.find_elements(By.CSS_SELECTOR, ".palette-colour")
                    self.wait.until(lambda b: len(chips()) > 1)
                    chips()[1].click()
                    self.wait.until(lambda b: self.element("palette-chosen").is_displayed())
                    field, well, note = (self.element(id) for id in
                                         ("replace-hex", "replace-picker", "replace-hex-note"))
                    # Typed: the well follows, and the game's nearest is said.
                    field.send_keys("#F0D021")
                    self.assertEqual("#f0d020", well.get_attribute("value"))
                    self.assertEqual(nearest[language], note.text)
                    # Not a colour: said once the entry is done, and gone once it is one.
                    field.clear()
                    field.send_keys("#F0D0", Keys.TAB)
                    self.assertEqual(invalid[language], note.text)
                    self.assertEqual("true", field.get_attribute("aria-invalid"))
                    self.assertEqual([], self.axe_violations(), "an entry that is no colour")
                    field.send_keys(Keys.SHIFT, Keys.TAB)
                    field.send_keys(Keys.END, "20")
                    self.assertEqual("", note.text)
                    self.assertEqual("false", field.get_attribute("aria-invalid"))
                    self.assertEqual("#f0d020", well.get_attribute("value"))
                    # Replaced, then undone: the colour chosen is shown again, where it is now.
                    self.element("replace").click()
                    self.wait.until(lambda b: chosen["word"] not in
                                    [c["word"] for c in self.studio.api("/api/palette")[1]["colours"]])
                    self.wait.until(lambda b: self.text_of("chosen-title").startswith("#F0D020"))
                    self.element("undo").click()
                    self.wait.until(lambda b: self.text_of("chosen-title").startswith(chosen["preview"]))
                    self.assertTrue(self.element("palette-chosen").is_displayed())
                    self.assertEqual("true", chips()[1].get_attribute("aria-pressed"))
                    self.assertEqual([], self.axe_violations(), "the colour chosen, after the undo")

def colour_of(colours, word):
    """The colour of a palette answer whose word is `word` ("0x109A")."""
    return next(c for c in colours if c["word"] == word)


FILE_SAID = {
    "en": {"title": "Download the palette as a file", "gpl": "GIMP (.gpl)",
           "taken": "The 3 colours of kits.gpl, each the game's nearest, are at hand beside a team's colour controls.",
           "from": "From kits.gpl", "empty": "notes.hex holds no colour of a GIMP, JASC or hex palette."},
    "es": {"title": "Descargar la paleta como archivo", "gpl": "GIMP (.gpl)",
           "taken": "Los 3 colores de kits.gpl, cada uno el más cercano del juego, están a mano junto a los controles de color de un equipo.",
           "from": "De kits.gpl", "empty": "notes.hex no tiene ningún color de una paleta GIMP, JASC o hex."},
}

# A palette as GIMP writes one: three colours, two of which the game shows as one of its levels
# away (#F1D123 is #F0D020's nearest), and a fourth that is the first again.
GPL = "GIMP Palette\nName: kits\nColumns: 4\n# made by hand\n241 209  35\tgold\n 32  80 192\tblue\n0 0 0 black\n240 208 32 gold again\n"


def file_swatches(browser):
    """The titles of the colours a dropped file put at hand, read in one step: the page draws the
    swatches anew as a file comes in, and one read between two draws would find a swatch gone."""
    return browser.execute_script(
        "return [...document.querySelectorAll('#file-swatches .swatch-button')].map(s => s.title)")


class ThePaletteFiles(PageTest):
    def catch_downloads(self):
        """Downloads the page offers, kept as [name, text] instead of being saved."""
        self.js("""
            window.offered = [];
            const made = URL.createObjectURL;
            window.blobs = new Map();
            URL.createObjectURL = (blob) => { const url = made(blob); blobs.set(url, blob); return url; };
            HTMLAnchorElement.prototype.click = function () {
              const blob = blobs.get(this.href);
              if (blob) blob.text().then((text) => offered.push([this.download, text]));
            };""")

    def drop_file(self, name, text):
        self.js("const d = new DataTransfer(); d.items.add(new File([arguments[1]], arguments[0]));"
                "document.dispatchEvent(new DragEvent('drop', {dataTransfer: d, bubbles: true}));", name, text)

    def test_the_palette_downloads_as_the_tools_gimp_jasc_and_hex_files(self):
        for language in ("en", "es"):
            with self.speaking(language):
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.reload_at(size)
                        # An unsaved colour is in the file: it is of the table as the page shows it.
                        self.set_word(5, SHIRT1, 1 | 2 << 5 | 3 << 10)
                        self.element("to-palette").click()
                        self.wait.until(lambda b: self.element("palette-files").is_displayed())
                        self.assertEqual(FILE_SAID[language]["title"], self.text_of("palette-files-title"))
                        self.assertEqual(FILE_SAID[language]["gpl"], self.element("palette-gpl").text)
                        self.assertEqual([], self.axe_violations(), "the palette's files")
                        self.catch_downloads()
                        for format in ("gpl", "pal", "hex"):
                            self.element(f"palette-{format}").click()
                        self.wait.until(lambda b: len(self.js("return offered")) == 3)
                        offered = sorted(self.js("return offered"))
                        self.assertEqual(200, self.studio.api("/api/save", {"overwrite": False})[0])
                        for name, text in offered:
                            format = name.rsplit(".", 1)[1]
                            self.assertEqual(f"tizal.1.{format}", name)
                            # Saved, the file is the tool's palette file of it, CR LF and all.
                            wanted = subprocess.run([TOOL, "palette", self.studio.file, "--format", format],
                                                    check=True, capture_output=True).stdout.decode()
                            self.assertEqual(wanted, text)
                        self.assertIn("#081018", dict(offered)["tizal.1.gpl"])

    def test_a_palette_file_dropped_puts_its_colours_at_hand_each_the_games_nearest(self):
        for language in ("en", "es"):
            with self.speaking(language):
                said = FILE_SAID[language]
                for size in (WIDE, PHONE):
                    with self.subTest(language=language, size=size):
                        self.reload_at(size)
                        self.drop_file("notes.hex", "nothing here\n")
                        self.until_said(said["empty"], whole=True)
                        self.drop_file("kits.gpl", GPL)
                        self.until_said(said["taken"], whole=True)
                        self.assertFalse(self.element("import-preview").is_displayed(), "no pack")
                        self.js("document.getElementById('team-6').click()")
                        self.wait.until(lambda b: self.element("team-view").is_displayed())
                        self.assertTrue(self.element("file-colours").is_displayed())
                        self.assertEqual(said["from"], self.text_of("file-title"))
                        swatches = self.browser.find_elements(By.CSS_SELECTOR, "#file-swatches .swatch-button")
                        self.assertEqual(["#F0D020", "#2050C0", "#000000"],
                                         [s.get_attribute("title") for s in swatches])
                        self.assertEqual([], self.axe_violations(), "the colours at hand")
                        # Chosen like any swatch: the slot takes the colour.
                        swatches[1].click()
                        self.until_server_has(6, SHIRT1, 4 | 10 << 5 | 24 << 10)
                        # A JASC file and a hex list are taken alike, and take the place of the last.
                        self.drop_file("two.pal", "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 255 0\r\n")
                        self.wait.until(lambda b: file_swatches(b) == ["#F80000", "#00F800"])
                        self.drop_file("lospec.hex", "ff0044\n00ff88\n")
                        self.wait.until(lambda b: file_swatches(b) == ["#F80048", "#00F888"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
