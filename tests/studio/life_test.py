#!/usr/bin/python3
"""The studio's life as a process: the signals that end a terminal session, a kill that gives it no
time at all, and the browser it opens, with real processes, a real terminal and real signals.
Started by ./test.sh."""
import fcntl
import json
import os
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import termios
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
from browser import (DEADLINE, TOOL, Studio, call, offered_line, recording_browser, tool,  # noqa: E402
                     until)

EDIT = {"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]}
RED = 31  # the word of red 31, green 0, blue 0
SHIRT1 = 6


def in_a_terminal(folder):
    """The studio in a terminal of its own, as its session leader (as a shell's window is to the
    shell): returns the process and the terminal's master end."""
    master, slave = os.openpty()
    process = subprocess.Popen([TOOL, "studio", "tizal.1", "--no-open"], cwd=folder,
                               stdin=slave, stdout=slave, stderr=slave, start_new_session=True,
                               preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    return process, master


def read_line(master, starting, seconds=DEADLINE):
    """The first line the terminal shows that starts with `starting`."""
    deadline, seen = time.monotonic() + seconds, b""
    while time.monotonic() < deadline:
        for line in seen.split(b"\r\n")[:-1]:
            if line.startswith(starting.encode()):
                return line.decode()
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                seen += os.read(master, 4096)
            except OSError:
                break
    raise AssertionError(f"no line starting {starting!r} in {seen!r}")


class StudioLife(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-life-")
        tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def shirt1_of_spain(self):
        shown = json.loads(tool("show", self.file, "6", "--json").stdout)
        return int(shown["teams"][0]["slots"]["shirt1"]["word"], 16)

    def test_every_way_a_run_ends_is_offered_back_the_same_way_on_the_next_start(self):
        running = self.file + ".studio-unsaved.json"

        def close_the_terminal(process, master):
            os.close(master)

        def kill(process, master):
            # A kill gives the studio no time: the pack is the one it kept as it ran.
            until(lambda: os.path.exists(running), what="the running pack")
            process.kill()

        cases = [
            ("Ctrl+C", lambda process, master: process.send_signal(signal.SIGINT), 0),
            ("SIGTERM", lambda process, master: process.send_signal(signal.SIGTERM), 0),
            # The window closed: the kernel hangs the terminal up and sends SIGHUP. The last line
            # has nowhere to go then, so the status is not the point, only that the studio ended
            # by itself.
            ("the terminal closed", close_the_terminal, None),
            ("SIGKILL", kill, -signal.SIGKILL),
        ]
        with open(self.file, "rb") as f:
            original = f.read()
        for what, stop, status in cases:
            with self.subTest(what):
                process, master = in_a_terminal(self.folder)
                try:
                    url = read_line(master, "Studio: ").split(" ", 1)[1]
                    base, token = url.split("/?token=")
                    self.assertEqual([6], call(base, token, "/api/edit", EDIT)[1]["unsaved"])
                    stop(process, master)
                    code = process.wait(timeout=20)
                    if status is not None:
                        self.assertEqual(status, code)
                finally:
                    if process.poll() is None:
                        process.kill()
                    try:
                        os.close(master)
                    except OSError:
                        pass
                with open(running) as f:
                    self.assertIn('"team": 6', f.read())
                next_run = Studio(self.folder)
                try:
                    self.assertEqual(offered_line(1, running),
                                     next_run.process.stdout.readline().strip())
                    offer = next_run.api("/api/state")[1]["last_run"]
                    self.assertEqual("tizal.1.studio-unsaved.json", offer["file"])
                    self.assertEqual(int(os.stat(running).st_mtime), offer["time"])
                    self.assertEqual([6], [t["team"] for t in offer["teams"]])
                    self.assertEqual(200, next_run.api("/api/bring-back", {})[0])
                    self.assertEqual(RED, next_run.words(6)[SHIRT1])
                    self.assertEqual(200, next_run.api("/api/undo", {})[0])
                finally:
                    next_run.stop(keep_folder=True)
                self.assertEqual([], [n for n in os.listdir(self.folder) if "unsaved" in n])
                with open(self.file, "wb") as f:
                    f.write(original)

    def test_a_killed_studio_loses_nothing_and_the_next_one_offers_it_back(self):
        running = self.file + ".studio-unsaved.json"

        def kept():
            try:
                with open(running) as f:
                    return '"team": 7' in f.read()
            except FileNotFoundError:
                return False

        first = Studio(self.folder)
        try:
            first.api("/api/edit", EDIT)
            first.api("/api/edit", {"edits": [{"team": 7, "slot": "hair", "red": 1, "green": 2, "blue": 3}]})
            until(kept, what="the running pack with both edits")
        finally:
            first.kill()

        second = Studio(self.folder)
        try:
            self.assertEqual(offered_line(2, running), second.process.stdout.readline().strip())
            self.assertTrue(os.path.exists(running), "offered where it is")
            offer = second.api("/api/state")[1]["last_run"]
            self.assertEqual(["6 España 1", "7 Irlanda 1"],
                             [f"{t['team']} {t['name']}" for t in offer["teams"]])
            status, answer = second.api("/api/bring-back", {})
            self.assertEqual(200, status)
            self.assertEqual([6, 7], answer["unsaved"])
            self.assertEqual(RED, second.words(6)[6])
            self.assertNotIn("last_run", second.api("/api/state")[1])
            self.assertFalse(os.path.exists(running), "gone once its words are in this run's")
            with open(running[:-len(".json")] + ".2.json") as f:
                self.assertIn('"team": 7', f.read())
            self.assertEqual(409, second.api("/api/bring-back", {})[0], "offered once")
            second.api("/api/undo", {})  # one step of the history
            self.assertEqual([], second.api("/api/state")[1]["unsaved"])
        finally:
            second.stop(keep_folder=True)

    def test_the_browser_opens_a_private_page_and_the_token_is_on_no_command_line(self):
        browser, record = recording_browser(self.folder)
        studio = Studio(self.folder, browser=browser)
        try:
            until(lambda: os.path.exists(record), what="the browser's start")
            with open(record) as f:
                argv = f.read().splitlines()
            self.assertEqual(browser, argv[0])
            self.assertEqual(2, len(argv), argv)
            page = argv[1]
            folder = os.path.dirname(page)
            self.assertEqual(0o600, stat.S_IMODE(os.stat(page).st_mode))
            self.assertEqual(0o700, stat.S_IMODE(os.stat(folder).st_mode))
            self.assertEqual(os.getuid(), os.stat(page).st_uid)
            with open(page) as f:
                form = f.read()
            self.assertIn(f'<form method="post" action="{studio.base}/sign-in">', form)
            self.assertIn(f'name="token" value="{studio.token}"', form)
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as f:
                        command = f.read()
                except OSError:
                    continue  # ended meanwhile
                self.assertNotIn(studio.token.encode(), command, f"process {pid}")
            # The token stays good for the whole run.
            self.assertEqual(200, studio.api("/api/state")[0])
        finally:
            studio.stop(keep_folder=True)
        self.assertFalse(os.path.exists(folder), "the page and its folder go when the studio stops")

    def test_the_sign_in_page_goes_once_signed_in_through_and_however_the_run_ends(self):
        def sign_in(studio):
            # As the page's form posts it, from a page of no origin of its own.
            request = urllib.request.Request(
                studio.base + "/sign-in", data=f"token={studio.token}".encode(),
                headers={"Content-Type": "application/x-www-form-urlencoded", "Origin": "null"})
            with urllib.request.urlopen(request, timeout=DEADLINE) as answer:
                self.assertEqual(200, answer.status)

        def running_page(studio, browser_record):
            until(lambda: os.path.exists(browser_record), what="the browser's start")
            with open(browser_record) as f:
                page = f.read().splitlines()[1]
            os.remove(browser_record)
            self.assertTrue(os.path.exists(page))
            return page

        # How the run goes and ends; whether the page is left for the next start to remove.
        cases = [
            ("signed in, then Ctrl+C", True, lambda s: s.stop(keep_folder=True), False),
            ("Ctrl+C", False, lambda s: s.stop(keep_folder=True), False),
            ("SIGTERM", False, lambda s: (s.process.terminate(), s.process.communicate(timeout=20)),
             False),
            ("SIGHUP, as when its terminal goes",
             False, lambda s: (s.process.send_signal(signal.SIGHUP), s.process.communicate(timeout=20)),
             False),
            ("signed in, then SIGKILL", True, lambda s: s.kill(), False),
            ("SIGKILL", False, lambda s: s.kill(), True),
        ]
        browser, record = recording_browser(self.folder)
        for what, signs_in, end, left in cases:
            with self.subTest(what):
                studio = Studio(self.folder, browser=browser)
                try:
                    page = running_page(studio, record)
                    if signs_in:
                        sign_in(studio)
                        self.assertFalse(os.path.exists(page), "the browser has used it")
                        self.assertFalse(os.path.exists(os.path.dirname(page)))
                        self.assertEqual(200, studio.api("/api/state")[0], "the token still counts")
                    end(studio)
                finally:
                    if studio.process.poll() is None:
                        studio.kill()
                self.assertEqual(left, os.path.exists(page))
                if not left:
                    continue
                # The next run removes what the killed one left, and a running one's page stays.
                running = Studio(self.folder, browser=browser)
                try:
                    own = running_page(running, record)
                    self.assertFalse(os.path.exists(page), "the killed run's page is left")
                    self.assertFalse(os.path.exists(os.path.dirname(page)))
                    Studio().stop()  # of another folder
                    self.assertTrue(os.path.exists(own), "a running studio's page was removed")
                finally:
                    running.stop(keep_folder=True)
                self.assertFalse(os.path.exists(own))


if __name__ == "__main__":
    unittest.main(verbosity=2)
