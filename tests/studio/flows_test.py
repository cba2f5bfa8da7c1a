#!/usr/bin/python3
"""The studio's flows that cross runs and programs, with real processes: a reload while another
program saves the same colour word, a second studio on a file that a studio serves, and a run that
ends before the user takes the last run's changes, then the run after it. Started by ./test.sh."""
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from browser import DEADLINE, TOOL, Studio, call, offered_line, tool, until  # noqa: E402
from life_test import in_a_terminal  # noqa: E402

SHIRT1, HAIR = 6, 0


def edit(team, slot, red, green, blue):
    return {"edits": [{"team": team, "slot": slot, "red": red, "green": green, "blue": blue}]}


class Terminal:
    """What a studio in a terminal of its own shows, line by line: each line is read once, and
    what was read past it is kept for the next."""

    def __init__(self, master):
        self.master, self.seen = master, b""

    def line(self, starting, seconds=DEADLINE):
        deadline = time.monotonic() + seconds
        while True:
            lines = self.seen.split(b"\r\n")
            for at, line in enumerate(lines[:-1]):
                if line.startswith(starting.encode()):
                    self.seen = b"\r\n".join(lines[at + 1:])
                    return line.decode()
            if time.monotonic() > deadline or self.master is None:
                raise AssertionError(f"no line starting {starting!r} in {self.seen!r}")
            ready, _, _ = select.select([self.master], [], [], 0.1)
            if ready:
                try:
                    self.seen += os.read(self.master, 4096)
                except OSError:  # the terminal's other end has gone: nothing more comes
                    self.master = None


class StudioFlows(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-flows-")
        tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")
        self.running = self.file + ".studio-unsaved.json"

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def file_word(self, team, slot):
        shown = json.loads(tool("show", self.file, str(team), "--json").stdout)
        return int(shown["teams"][0]["slots"][slot]["word"], 16)

    def packs(self):
        return sorted(n for n in os.listdir(self.folder) if "unsaved" in n)

    def test_a_reload_that_meets_a_word_another_program_saved_asks_as_a_save_does(self):
        studio = Studio(self.folder)
        try:
            self.assertEqual(200, studio.api("/api/edit", edit(6, "shirt1", 31, 0, 0))[0])
            mine = studio.words(6)[SHIRT1]
            # Another program saves Shirt 1 of the same team its own way, and a word of another.
            tool("set", self.file, "6", "shirt1", "0", "0", "31")
            tool("set", self.file, "7", "hair", "1", "2", "3")
            theirs, their_hair = self.file_word(6, "shirt1"), self.file_word(7, "hair")
            with open(self.file, "rb") as f:
                saved = f.read()

            status, asked = studio.api("/api/reload", {})
            self.assertEqual(409, status, asked)
            self.assertEqual("save_conflict", asked["code"])
            self.assertEqual([(6, "shirt1", theirs, mine)],
                             [(c["team"], c["slot"], int(c["file"]["word"], 16),
                               int(c["studio"]["word"], 16)) for c in asked["conflicts"]])
            self.assertEqual(mine, studio.words(6)[SHIRT1], "nothing brought in undecided")
            self.assertNotEqual(their_hair, studio.words(7)[HAIR])
            # A save asks the same question meanwhile, and writes nothing either.
            status, save_asked = studio.api("/api/save", {})
            self.assertEqual((409, asked["conflicts"]), (status, save_asked["conflicts"]))
            with open(self.file, "rb") as f:
                self.assertEqual(saved, f.read())

            keep = {"keep": [{"team": 6, "slot": "shirt1", "keep": "studio"}]}
            status, answer = studio.api("/api/reload", keep)
            self.assertEqual(200, status, answer)
            self.assertEqual(their_hair, studio.words(7)[HAIR], "a word only it changed comes in")
            self.assertEqual(mine, studio.words(6)[SHIRT1])
            self.assertEqual([6], answer["unsaved"])
            status, answer = studio.api("/api/save", {})
            self.assertEqual((200, True), (status, answer.get("saved")), answer)
            self.assertEqual((mine, their_hair), (self.file_word(6, "shirt1"),
                                                  self.file_word(7, "hair")))
        finally:
            studio.stop(keep_folder=True)

    def test_a_second_studio_on_a_file_a_studio_serves_says_where_the_first_is(self):
        elsewhere = tempfile.mkdtemp(prefix="paletas-studio-link-")
        try:
            os.symlink(self.file, os.path.join(elsewhere, "tizal.1"))
            os.link(self.file, os.path.join(self.folder, "hard.1"))
            first = Studio(self.folder)
            try:
                first.api("/api/edit", edit(6, "shirt1", 31, 0, 0))
                until(lambda: os.path.exists(self.running), what="the first studio's pack")
                with open(self.running, "rb") as f:
                    kept = f.read()
                # By its own name, by its full name, through a link from another folder, and by
                # another name of the file (a hard link).
                for where, name in [(self.folder, "tizal.1"), ("/", self.file),
                                    (elsewhere, "tizal.1"), (self.folder, "hard.1")]:
                    with self.subTest(name=name, where=where):
                        second = subprocess.run([TOOL, "studio", name, "--no-open"], cwd=where,
                                                capture_output=True, text=True, timeout=60)
                        self.assertEqual(1, second.returncode, second)
                        self.assertEqual("", second.stdout)
                        self.assertEqual(
                            f"paletas: {name}: another paletas studio serves it already, at "
                            f"{first.base}/; use that one, or stop it and start again\n",
                            second.stderr)
                self.assertEqual(["tizal.1.studio-unsaved.json"], self.packs())
                with open(self.running, "rb") as f:
                    self.assertEqual(kept, f.read(), "the first studio's pack is its own")
                self.assertEqual(200, first.api("/api/state")[0], "the first goes on")
                self.assertEqual(["tizal.1"], os.listdir(elsewhere), "nothing made beside the link")
            finally:
                out = first.stop(keep_folder=True)
            self.assertIn("are kept in tizal.1.studio-unsaved.json", out)
            # Once the first has stopped, the next starts, and offers what the first kept.
            after = Studio(self.folder)
            try:
                self.assertEqual(offered_line(1, self.running),
                                 after.process.stdout.readline().strip())
            finally:
                after.stop(keep_folder=True)
        finally:
            shutil.rmtree(elsewhere, ignore_errors=True)

    def test_a_run_that_ends_without_bringing_back_leaves_every_pack_offered_to_the_next(self):
        second_pack = self.file + ".studio-unsaved.2.json"
        cases = [
            ("Ctrl+C", lambda process, master: process.send_signal(signal.SIGINT), True),
            ("SIGTERM", lambda process, master: process.send_signal(signal.SIGTERM), True),
            ("the terminal closed", lambda process, master: os.close(master), False),
            ("SIGKILL", lambda process, master: process.kill(), False),
        ]
        with open(self.file, "rb") as f:
            original = f.read()
        for what, stop, says in cases:
            with self.subTest(what):
                first = Studio(self.folder)
                first.api("/api/edit", edit(6, "shirt1", 31, 0, 0))
                until(lambda: os.path.exists(self.running), what="the first run's pack")
                first.kill()

                # The run after it is offered the first's, takes nothing, changes another team.
                process, master = in_a_terminal(self.folder)
                terminal = Terminal(master)
                try:
                    url = terminal.line("Studio: ").split(" ", 1)[1]
                    self.assertEqual(offered_line(1, self.running),
                                     terminal.line("Unsaved changes of"))
                    base, token = url.split("/?token=")
                    self.assertEqual([6], [t["team"] for t in
                                           call(base, token, "/api/state")[1]["last_run"]["teams"]])
                    call(base, token, "/api/edit", edit(7, "hair", 1, 2, 3))
                    if not says:
                        until(lambda: os.path.exists(second_pack), what="the second run's pack")
                    stop(process, master)
                    if says:
                        self.assertEqual(
                            "Unsaved changes of 1 team are kept in tizal.1.studio-unsaved.2.json: "
                            "the next paletas studio tizal.1 offers them back, or paletas import "
                            "tizal.1 tizal.1.studio-unsaved.2.json brings them in",
                            terminal.line("Unsaved changes of"))
                        self.assertEqual(
                            "Unsaved changes an earlier run left are still kept in "
                            "tizal.1.studio-unsaved.json, not brought back: the next paletas "
                            "studio tizal.1 offers them again",
                            terminal.line("Unsaved changes an earlier"))
                    process.wait(timeout=20)
                finally:
                    if process.poll() is None:
                        process.kill()
                    try:
                        os.close(master)
                    except OSError:
                        pass
                self.assertEqual(["tizal.1.studio-unsaved.2.json", "tizal.1.studio-unsaved.json"],
                                 self.packs())

                # The third run offers both, newest first, each with its teams and its time, until
                # one is brought back and the other dropped.
                third = Studio(self.folder)
                try:
                    self.assertEqual(offered_line(1, second_pack),
                                     third.process.stdout.readline().strip())
                    self.assertEqual(offered_line(1, self.running),
                                     third.process.stdout.readline().strip())
                    offers = third.api("/api/state")[1]["last_runs"]
                    self.assertEqual(
                        [("tizal.1.studio-unsaved.2.json", [7], int(os.stat(second_pack).st_mtime)),
                         ("tizal.1.studio-unsaved.json", [6], int(os.stat(self.running).st_mtime))],
                        [(o["file"], [t["team"] for t in o["teams"]], o["time"]) for o in offers])
                    self.assertEqual(200, third.api("/api/bring-back",
                                                    {"file": "tizal.1.studio-unsaved.json"})[0])
                    self.assertEqual(31, third.words(6)[SHIRT1])
                    self.assertEqual(200, third.api("/api/drop-last-run",
                                                    {"file": "tizal.1.studio-unsaved.2.json"})[0])
                    self.assertEqual(self.file_word(7, "hair"), third.words(7)[HAIR],
                                     "nothing of the dropped pack brought in")
                    self.assertNotIn("last_runs", third.api("/api/state")[1])
                finally:
                    out = third.stop(keep_folder=True)
                self.assertEqual(["tizal.1.studio-unsaved.3.json"], self.packs(),
                                 "one pack, this run's, holds what was brought back")
                self.assertNotIn("earlier run", out)
                with open(self.file, "wb") as f:
                    f.write(original)
                os.remove(self.file + ".studio-unsaved.3.json")


if __name__ == "__main__":
    unittest.main(verbosity=2)
