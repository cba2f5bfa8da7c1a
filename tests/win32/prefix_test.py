"""The private Wine prefix as scripts/setup.sh makes it, for run.sh, the Wine tests and the
benchmarks: a wineboot cut short leaves nothing in place that Wine would take for a prefix, and its
folder goes at the next run (one of a making under way stays), a prefix found half-made is made
again, and when Wine cannot make a prefix or start a program it says why, in its own words. Each prefix here is of a folder of the test's own; the whole one is made
once and the others are hard-linked copies of it, as large as a prefix is.
Run as: prefix_test.py PALETAS_EXE EDITOR_EXE"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MADE = ".paletas-prefix-made"
TOOL, EDITOR = sys.argv[1], sys.argv[2]


def setup_sh(prefix, script, *arguments):
    """Runs `script` with scripts/setup.sh sourced and WINEPREFIX `prefix`, `arguments` in "$2"
    on: a process started in a session of its own, its output and errors together."""
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return subprocess.Popen(
        ["bash", "-c", f'source scripts/setup.sh && use_private_prefix && export WINEPREFIX="$1" '
                       f'&& {script}', "setup_sh", prefix, *arguments],
        cwd=ROOT, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
        start_new_session=True)


def finished(process, timeout=240):
    out, _ = process.communicate(timeout=timeout)
    return process.returncode, out


def stop_server(prefix):
    """Ends the prefix's wineserver, if one runs, and what Debian's Wine leaves of it."""
    if os.path.isdir(prefix):
        finished(setup_sh(prefix, "stop_wineserver"))


def system32(prefix):
    return os.path.join(prefix, "drive_c", "windows", "system32")


class WinePrefix(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="paletas-prefix-")
        cls.whole = os.path.join(cls.folder, "whole")
        cls.status, cls.said = finished(setup_sh(cls.whole, "make_wine_prefix"))

    @classmethod
    def tearDownClass(cls):
        for name in os.listdir(cls.folder):
            stop_server(os.path.join(cls.folder, name))
        shutil.rmtree(cls.folder, ignore_errors=True)

    def copy_of_the_whole(self, name):
        copy = os.path.join(self.folder, name)
        subprocess.run(["cp", "-al", self.whole, copy], check=True)
        return copy

    def assert_whole(self, prefix):
        """A prefix with the mark of a finished wineboot, in which the tool runs."""
        self.assertTrue(os.path.isfile(os.path.join(prefix, MADE)), prefix)
        status, out = finished(setup_sh(prefix, 'wine "$2" --version', TOOL))
        self.assertEqual(0, status, out)
        self.assertIn("paletas 1.0.0", out)
        stop_server(prefix)

    def test_a_prefix_made_whole_is_used_as_it_is(self):
        self.assertEqual(0, self.status, self.said)
        self.assertIn("Preparing the Wine prefix (once)...", self.said)
        self.assert_whole(self.whole)
        # Nothing of its making is left beside it.
        self.assertFalse([n for n in os.listdir(self.folder) if n.startswith("whole.making.")])
        before = os.stat(os.path.join(self.whole, "system.reg")).st_mtime_ns
        status, out = finished(setup_sh(self.whole, "make_wine_prefix"))
        self.assertEqual((0, ""), (status, out), "a whole prefix is made again")
        self.assertEqual(before, os.stat(os.path.join(self.whole, "system.reg")).st_mtime_ns)

    def test_a_half_made_prefix_in_place_is_made_again(self):
        # As an interrupted wineboot left one before: its registry there, a third of its DLLs,
        # and no mark.
        half = self.copy_of_the_whole("half")
        os.remove(os.path.join(half, MADE))
        dlls = sorted(n for n in os.listdir(system32(half)) if n.endswith(".dll"))
        for name in dlls[len(dlls) // 3:]:
            os.remove(os.path.join(system32(half), name))
        self.assertTrue(os.path.isfile(os.path.join(half, "system.reg")))
        status, out = finished(setup_sh(half, "make_wine_prefix"))
        self.assertEqual(0, status, out)
        self.assertIn(f"The Wine prefix {half} was not whole: it is made again", out)
        self.assertEqual(dlls, sorted(n for n in os.listdir(system32(half)) if n.endswith(".dll")))
        self.assert_whole(half)

    def test_a_wineboot_cut_short_leaves_nothing_in_place_and_is_made_whole_next_time(self):
        target = os.path.join(self.folder, "cut")
        making = setup_sh(target, "make_wine_prefix")
        # The whole script and its wineboot end at once, as a closed terminal or a kill ends them,
        # once wineboot has begun to put DLLs into the folder it makes.
        def begun():
            for name in os.listdir(self.folder):
                dlls = system32(os.path.join(self.folder, name))
                if name.startswith("cut.making.") and os.path.isdir(dlls):
                    return any(n.endswith(".dll") for n in os.listdir(dlls))
            return False
        while not begun():
            self.assertIsNone(making.poll(), "make_wine_prefix ended before wineboot began")
            time.sleep(0.01)
        os.killpg(making.pid, signal.SIGKILL)
        making.communicate()
        left = [os.path.join(self.folder, n) for n in os.listdir(self.folder)
                if n.startswith("cut.making.")]
        self.assertTrue(left, "the making's folder is there when its shell is killed")
        # Whatever stands at the prefix's place is whole (wineboot would have had to finish
        # between the first DLL and the kill for anything to stand there).
        if os.path.exists(target):
            self.assertTrue(os.path.isfile(os.path.join(target, MADE)))
        # Beside it, the folder of a making under way, as another run holds it.
        busy = os.path.join(self.folder, "cut.making.busy")
        os.mkdir(busy)
        held = os.open(busy, os.O_RDONLY)
        try:
            fcntl.flock(held, fcntl.LOCK_EX)
            status, out = finished(setup_sh(target, "make_wine_prefix"))
            self.assertEqual(0, status, out)
            self.assert_whole(target)
            for folder in left:
                self.assertFalse(os.path.exists(folder), "the folder of a making killed goes")
            self.assertTrue(os.path.isdir(busy), "the folder of a making under way stays")
        finally:
            os.close(held)
        # Once nothing holds it, the next run removes it too, whole prefix or not.
        status, out = finished(setup_sh(target, "make_wine_prefix"))
        self.assertEqual((0, ""), (status, out))
        self.assertFalse(os.path.exists(busy))

    def test_a_failed_wineboot_says_what_wine_said_and_leaves_nothing(self):
        # A 64-bit program's prefix asked of 32-bit Wine, which cannot make it.
        target = os.path.join(self.folder, "thirty-two")
        status, out = finished(setup_sh(target, "export WINEARCH=win32 && make_wine_prefix"))
        self.assertNotEqual(0, status)
        self.assertIn("Wine could not make its prefix: wineboot -i ended with status", out)
        self.assertIn("wine: ", out, "Wine's own words")
        self.assertFalse(os.path.exists(target))
        self.assertFalse([n for n in os.listdir(self.folder) if n.startswith("thirty-two.making.")])

    def test_a_program_wine_cannot_start_says_why(self):
        # A prefix marked whole that lost a DLL the editor needs: Wine ends it with status 53 and,
        # under WINEDEBUG=-all, nothing said.
        broken = self.copy_of_the_whole("broken")
        os.remove(os.path.join(system32(broken), "user32.dll"))
        log = os.path.join(self.folder, "editor.log")
        status, out = finished(setup_sh(broken, 'wine_run "$2" "$3"', log, EDITOR))
        self.assertEqual(53, status, out)
        self.assertIn(f"Under Wine, {os.path.basename(EDITOR)} ended with status 53; "
                      f"Wine said ({log}):", out)
        self.assertIn("user32.dll", out)
        self.assertIn("not found", out)
        stop_server(broken)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
