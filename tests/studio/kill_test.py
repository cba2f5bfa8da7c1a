"""The studio killed for real in the middle of a save (strace injects SIGKILL at a chosen write into
the game file): the next program to open the file finds it wholly old or wholly new. Started by
./test.sh."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
from browser import TOOL, tool  # noqa: E402

SHIRT2 = 7


def strace_works():
    return subprocess.run(["strace", "-f", "-o", "/dev/null", "true"],
                          capture_output=True).returncode == 0


def shirt2_words(path):
    shown = json.loads(tool("show", path, "all", "--json").stdout)
    return {int(team["slots"]["shirt2"]["word"], 16) for team in shown["teams"]}


class StudioKilledWhileSaving(unittest.TestCase):
    def setUp(self):
        if not strace_works():
            self.skipTest("strace cannot trace here (no ptrace)")
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-kill-")
        tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def request(self, base, token, path, body):
        request = urllib.request.Request(base + path, data=json.dumps(body).encode())
        request.add_header("Authorization", "Bearer " + token)
        request.add_header("Content-Type", "application/json")
        with urllib.request.urlopen(request, timeout=10) as response:
            return json.loads(response.read())

    def test_a_kill_at_each_block_write_leaves_the_file_old_or_new(self):
        pack = json.dumps({"version": 1, "teams": [
            {"team": team, "slots": {"shirt2": [9, 9, 9]}} for team in range(1, 90)]})
        with open(self.file, "rb") as f:
            original = f.read()
        old = shirt2_words(self.file)
        for n in range(1, 5):
            with self.subTest(write=n):
                with open(self.file, "wb") as f:
                    f.write(original)
                # Only the writes into the game file are counted: the three blocks.
                studio = subprocess.Popen(
                    ["strace", "-f", "-o", "/dev/null", "-P", self.file, "-e", "trace=write",
                     "-e", f"inject=write:signal=KILL:when={n}", TOOL, "studio", "tizal.1",
                     "--no-open"],
                    cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                    start_new_session=True)
                url = studio.stdout.readline().split(" ", 1)[1].strip()
                base, token = url.split("/?token=")
                self.request(base, token, "/api/import", {"pack": pack, "apply": True})
                try:
                    saved = self.request(base, token, "/api/save", {}).get("saved")
                except (OSError, urllib.error.URLError):
                    saved = False  # the studio died under the request
                # Ctrl+C, as a terminal sends it to the whole group: a studio still running stops.
                os.killpg(studio.pid, signal.SIGINT)
                studio.communicate(timeout=20)
                self.assertEqual(n == 4, saved)
                words = shirt2_words(self.file)  # the tool opens the file next
                self.assertIn(words, (old, {0x2529}))
                self.assertFalse(os.path.exists(self.file + "-journal"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
