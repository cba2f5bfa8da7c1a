#!/usr/bin/python3
"""The studio killed for real in the middle of a save (strace injects SIGKILL at a chosen write into
the game file): the next program to open the file finds it wholly old or wholly new; killed just
after one, as it removes the pack of what the save took: the next run offers nothing back; and
killed just after "Bring back", or as it removes the pack brought back: nothing of the last run is
lost. Started by ./test.sh."""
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
from browser import TOOL, Studio, offered_line, tool, until  # noqa: E402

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

    def test_a_kill_just_after_a_save_leaves_nothing_to_bring_back(self):
        # The pack of the unsaved changes goes once the save has them in the file: the studio is
        # killed as it removes it, so that the pack left holds only words the file has. (strace
        # matches the name as the studio gives it, relative to the folder it runs in.)
        running = self.file + ".studio-unsaved.json"
        studio = subprocess.Popen(
            ["strace", "-f", "-o", "/dev/null", "-P", os.path.basename(running), "-e",
             "trace=unlink,unlinkat",
             "-e", "inject=unlink,unlinkat:signal=KILL:when=1", TOOL, "studio", "tizal.1",
             "--no-open"],
            cwd=self.folder, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            start_new_session=True)
        try:
            url = studio.stdout.readline().split(" ", 1)[1].strip()
            base, token = url.split("/?token=")
            edit = {"edits": [{"team": 6, "slot": "shirt2", "red": 9, "green": 9, "blue": 9}]}
            self.request(base, token, "/api/edit", edit)
            until(lambda: os.path.exists(running), what="the running pack")
            self.assertTrue(self.request(base, token, "/api/save", {})["saved"])
            studio.communicate(timeout=60)
        finally:
            if studio.poll() is None:
                os.killpg(studio.pid, signal.SIGKILL)
                studio.communicate()
        self.assertTrue(os.path.exists(running), "killed before the pack went")
        saved = shirt2_words(self.file)
        next_run = Studio(self.folder)
        try:
            self.assertEqual("The unsaved changes left in tizal.1.studio-unsaved.json are in "
                             "tizal.1 already: it is removed",
                             next_run.process.stdout.readline().strip())
            self.assertIsNone(next_run.api("/api/state")[1].get("last_run"))
        finally:
            next_run.stop(keep_folder=True)
        self.assertEqual([], [n for n in os.listdir(self.folder) if "unsaved" in n])
        self.assertEqual(saved, shirt2_words(self.file))

    def test_a_kill_just_after_bring_back_loses_nothing(self):
        # The pack brought back goes only once its words are in this run's own pack: a kill as the
        # answer comes, or as that pack is removed (strace matches the name as the studio gives
        # it), leaves them on disk for the run after.
        left = os.path.join(self.folder, "tizal.1.studio-unsaved.json")
        mine = os.path.join(self.folder, "tizal.1.studio-unsaved.2.json")
        edit = {"edits": [{"team": 6, "slot": "shirt2", "red": 9, "green": 9, "blue": 9}]}
        cases = [
            ("just after the answer", []),
            ("as the pack brought back is removed",
             ["strace", "-f", "-o", "/dev/null", "-P", os.path.basename(left), "-e",
              "trace=unlink,unlinkat", "-e", "inject=unlink,unlinkat:signal=KILL:when=1"]),
        ]
        for what, traced in cases:
            with self.subTest(what):
                killed = Studio(self.folder)
                killed.api("/api/edit", edit)
                until(lambda: os.path.exists(left), what="the running pack")
                killed.kill()
                studio = subprocess.Popen(
                    traced + [TOOL, "studio", "tizal.1", "--no-open"], cwd=self.folder,
                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                    start_new_session=True)
                try:
                    url = studio.stdout.readline().split(" ", 1)[1].strip()
                    base, token = url.split("/?token=")
                    try:
                        self.request(base, token, "/api/bring-back", {})
                    except (OSError, urllib.error.URLError):
                        pass  # the studio died under the request
                    os.killpg(studio.pid, signal.SIGKILL)
                    studio.communicate(timeout=60)
                finally:
                    if studio.poll() is None:
                        os.killpg(studio.pid, signal.SIGKILL)
                        studio.communicate()
                with open(mine) as f:
                    self.assertIn('"team": 6', f.read(), "the words were in its own pack")
                kept = sorted(n for n in os.listdir(self.folder) if "unsaved" in n)
                next_run = Studio(self.folder)
                try:
                    offers = next_run.api("/api/state")[1]["last_runs"]
                    self.assertEqual(kept, sorted(offer["file"] for offer in offers))
                    self.assertEqual(200, next_run.api("/api/bring-back", {})[0])
                    self.assertEqual(0x2529, next_run.words(6)[SHIRT2])
                    for offer in next_run.api("/api/state")[1].get("last_runs", []):
                        self.assertEqual(200, next_run.api("/api/drop-last-run",
                                                           {"file": offer["file"]})[0])
                    self.assertEqual(200, next_run.api("/api/undo", {})[0])
                finally:
                    next_run.stop(keep_folder=True)
                self.assertEqual([], [n for n in os.listdir(self.folder) if "unsaved" in n])


if __name__ == "__main__":
    unittest.main(verbosity=2)
