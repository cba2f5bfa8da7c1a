"""paletas.exe under Wine and what another local user puts beside tizal.1 in a shared folder, or
holds of it. Wine names every other Unix user's file with one SID, anonymous (S-1-5-7): a journal of
such an owner is never believed, even beside a file of another user (which Wine names so too),
nor one that users who may not write the file may write. A stranger's journal beside a file of
the user's own is no obstacle to a save; beside another user's file it may be that user's own,
and a save refuses. A user who may only read the file takes no lock that the programs wait for.
Each user is made here and removed after.
Run as: stranger_journal.py PALETAS_EXE NATIVE_PALETAS"""
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TOOL, NATIVE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
LEFT = "; it was left as it is: see what it is, then move it away or remove it"


def make_user(tag):
    """Another local user with a group of its own; useradd refuses while another holds
    /etc/passwd (status 10), and is asked again."""
    name = f"paletas_{tag}{os.getpid()}"
    for _ in range(600):
        made = subprocess.run(["useradd", "-M", "-U", "-s", "/usr/sbin/nologin", name],
                              capture_output=True)
        if made.returncode != 10:
            break
        time.sleep(0.1)
    if made.returncode != 0:
        raise unittest.SkipTest(f"useradd could not make {name}: {made.stderr!r}")
    return name


def remove_user(name):
    for _ in range(600):
        if subprocess.run(["userdel", name], capture_output=True).returncode != 10:
            return
        time.sleep(0.1)


def as_user(name, *command):
    return subprocess.run(["runuser", "-u", name, "--", *command], capture_output=True, text=True)


class StrangerJournal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("making other local users needs root")
        cls.owner, cls.stranger = make_user("wo"), make_user("ws")

    @classmethod
    def tearDownClass(cls):
        remove_user(cls.owner)
        remove_user(cls.stranger)

    def setUp(self):
        # A folder all may pass through, holding one all may write into, sticky, as a shared
        # folder of games is.
        self.top = tempfile.mkdtemp(prefix="paletas-wine-stranger-")
        os.chmod(self.top, 0o755)
        self.shared = os.path.join(self.top, "shared")
        os.mkdir(self.shared)
        os.chmod(self.shared, 0o1777)
        self.file = os.path.join(self.shared, "tizal.1")
        subprocess.run([NATIVE, "demo", self.shared], check=True, capture_output=True)
        with open(self.file, "rb") as f:
            self.original = f.read()
        # The file's own journal of a save cut short at its second block write, kept aside.
        killed = subprocess.run(
            ["strace", "-f", "-o", "/dev/null", "-P", self.file, "-e", "trace=write", "-e",
             "inject=write:signal=KILL:when=2", NATIVE, "set", self.file, "all", "hair", "1", "2",
             "3"], capture_output=True)
        self.assertIn(killed.returncode, (-9, 137), killed.stderr)
        with open(self.file, "rb") as f:
            self.torn = f.read()
        self.journal = os.path.join(self.top, "journal")
        shutil.move(self.file + "-journal", self.journal)
        os.chmod(self.journal, 0o644)

    def tearDown(self):
        shutil.rmtree(self.top, ignore_errors=True)

    def wine(self, *arguments):
        return subprocess.run(["wine", TOOL, *arguments], cwd=self.shared, capture_output=True,
                              text=True, timeout=120)

    def test_a_journal_is_believed_only_when_no_stranger_could_have_written_it(self):
        place = self.file + "-journal"
        cases = [
            # what; whose the file is; who puts the journal in place, and its mode; what a reader
            # says of it ("" when it is believed); whether a save refuses beside it
            ("the file the user's, the journal a stranger's", None, self.stranger, 0o644,
             "has an owner that the system does not tell", False),
            ("the file another user's, the journal a stranger's", self.owner, self.stranger,
             0o644, "has an owner that the system does not tell", True),
            ("the journal the user's, but every user may write it", None, None, 0o666,
             "may be written by users who may not write tizal.1", True),
            ("the journal the user's", None, None, 0o644, "", False),
        ]
        for what, file_owner, journal_owner, mode, said, refuses in cases:
            with self.subTest(what):
                with open(self.file, "wb") as f:
                    f.write(self.torn)
                os.chmod(self.file, 0o644)
                if file_owner:
                    entry = pwd.getpwnam(file_owner)
                    os.chown(self.file, entry.pw_uid, entry.pw_gid)
                if journal_owner:
                    copied = as_user(journal_owner, "cp", self.journal, place)
                    self.assertEqual(0, copied.returncode, copied.stderr)
                    as_user(journal_owner, "chmod", oct(mode)[2:], place)
                else:
                    shutil.copyfile(self.journal, place)
                    os.chmod(place, mode)

                shown = self.wine("show", "tizal.1", "1")
                self.assertEqual(0, shown.returncode, shown.stderr)
                if not said:
                    self.assertIn("a save was cut short", shown.stderr)
                    with open(self.file, "rb") as f:
                        self.assertEqual(self.original, f.read(), "the file's own journal")
                    continue
                self.assertIn(f"warning: tizal.1: tizal.1-journal {said}{LEFT}", shown.stderr)
                with open(self.file, "rb") as f:
                    self.assertEqual(self.torn, f.read(), "a stranger's journal was acted on")

                saved = self.wine("set", "tizal.1", "1", "hair", "9", "9", "9")
                with open(self.file, "rb") as f:
                    after = f.read()
                if refuses:
                    self.assertEqual(1, saved.returncode, saved.stderr)
                    self.assertIn(f"tizal.1: tizal.1-journal {said}{LEFT}; nothing written",
                                  saved.stderr)
                    self.assertEqual(self.torn, after)
                else:
                    self.assertEqual(0, saved.returncode, saved.stderr)
                    self.assertIn("tizal.1 was saved beside it, with a journal of its own",
                                  saved.stderr)
                    self.assertNotEqual(self.torn, after)
                self.assertTrue(os.path.exists(place), "what was left alone is there still")
                self.assertEqual(["tizal.1-journal"],
                                 sorted(n for n in os.listdir(self.shared) if "journal" in n))
                os.remove(place)

    def test_a_user_who_may_only_read_the_file_holds_no_read_or_save_back(self):
        # A file never saved yet: the other user takes every lock of it they can, and takes the
        # lock file's name before the owner's programs make one.
        os.remove(self.file)
        subprocess.run([NATIVE, "demo", self.shared], check=True, capture_output=True)
        os.chmod(self.file, 0o644)
        for name in os.listdir(self.shared):
            if name.startswith(".paletas-"):
                os.remove(os.path.join(self.shared, name))
        stem = os.path.join(self.shared, ".paletas-%016x" % os.stat(self.file).st_ino)
        ready = os.path.join(self.top, "said", "ready")
        os.mkdir(os.path.dirname(ready))
        os.chmod(os.path.dirname(ready), 0o777)
        hold = ("import fcntl, os, sys\n"
                "file, stem, ready = sys.argv[1:4]\n"
                "a, b = os.open(file, os.O_RDONLY), os.open(file, os.O_RDONLY)\n"
                "fcntl.flock(a, fcntl.LOCK_EX)\n"
                "fcntl.lockf(b, fcntl.LOCK_SH)\n"
                "c = os.open(stem + '.lock', os.O_RDWR | os.O_CREAT, 0o666)\n"
                "fcntl.flock(c, fcntl.LOCK_EX)\n"
                "fcntl.lockf(c, fcntl.LOCK_EX)\n"
                "open(ready, 'w').close()\n"
                "sys.stdin.read()\n")
        holder = subprocess.Popen(["runuser", "-u", self.stranger, "--", sys.executable, "-c",
                                   hold, self.file, stem, ready], stdin=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 60
            while not os.path.exists(ready) and holder.poll() is None and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertTrue(os.path.exists(ready), "the other user's locks were not taken")
            shown = self.wine("show", "tizal.1", "1")
            self.assertEqual(0, shown.returncode, shown.stderr)
            saved = self.wine("set", "tizal.1", "1", "hair", "9", "9", "9")
            self.assertEqual(0, saved.returncode, saved.stderr)
            self.assertIn("1 slot changed in tizal.1", saved.stdout)
            self.assertTrue(os.path.exists(stem + "-2.lock"), "the first free name of the lock's")
            self.assertIsNone(holder.poll(), "the other user held every lock all along")
        finally:
            holder.communicate(b"")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
