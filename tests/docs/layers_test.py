#!/usr/bin/python3
"""The layers the README draws: each folder of src/ includes only the folders below it. The kit,
the formats and the table know no platform, no editor and no program; the editor knows the kit
alone; the programs (the command line, the studio, the window) put the layers together."""
import os
import re
import unittest

SRC = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "src"))

MAY_INCLUDE = {
    "formats": set(),
    "kit": set(),
    "table": {"kit", "formats"},
    "editor": {"kit"},
    "platform": {"kit"},
    "studio": {"table", "kit", "formats", "platform"},
    "cli": {"studio", "table", "kit", "formats", "platform"},
    "win32": {"editor", "kit", "platform"},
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
