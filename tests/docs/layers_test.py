#!/usr/bin/python3
"""The layers the README draws: each folder of src/ includes only the folders below it. The
catalogue of faults knows nothing else; the kit, the formats and the table know no platform, no
editor and no program; the editor knows the kit alone, above the catalogue; the programs (the
command line, the studio, the window) put the layers together."""
import os
import re
import unittest

SRC = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "src"))

# The catalogue of faults is beneath every layer: its codes and words are plain data.
MAY_INCLUDE = {
    "faults": set(),
    "formats": {"faults"},
    "kit": {"faults"},
    "table": {"kit", "formats", "faults"},
    "editor": {"kit", "faults"},
    "platform": {"kit", "faults"},
    "studio": {"table", "kit", "formats", "platform", "faults"},
    "cli": {"studio", "table", "kit", "formats", "platform", "faults"},
    "win32": {"editor", "kit", "platform", "faults"},
}


class Layers(unittest.TestCase):
    def test_each_folder_includes_only_the_layers_below_it(self):
        folders = sorted(f for f in os.listdir(SRC) if os.path.isdir(os.path.join(SRC, f)))
        self.assertEqual(sorted(MAY_INCLUDE), folders, "a folder the layers do not place")
        wrong = []
        for folder in folders:
            for root, _, files in os.walk(os.path.join(SRC, folder)):
                for name in files:
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        for number, line in enumerate(f, 1):
                            m = re.match(r'\s*#\s*include\s+"([a-z0-9_]+)/', line)
                            if m and m.group(1) not in MAY_INCLUDE[folder] | {folder}:
                                wrong.append(f"{os.path.relpath(path, SRC)}:{number}: {m.group(1)}/")
        self.assertEqual([], wrong)


if __name__ == "__main__":
    unittest.main()
