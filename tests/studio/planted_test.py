#!/usr/bin/python3
"""What the studio finds beside FILE that is not its own: a symbolic link planted at the name of a
pack or at a name its own pack might take, something else at a pack's name (a hard link to a file
of the user's among them), another local user's pack in a shared folder, a pack of the user's that
another user may change, another user's FIFO planted at its running pack's name while it runs; and
the permissions of the packs it makes. Real processes, real links and a real second user, made by
the test when it runs as root. Started by ./test.sh."""
import json
import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from browser import STATE_HOME, TOOL, Studio, offered_line, tool, until  # noqa: E402

EDIT = {"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]}
# What a link might lead to: a file of the user's that no one else may read.
SECRET = "-----BEGIN OPENSSH PRIVATE KEY----- " + "b3BlbnNzaC1rZXktdjEAAAAA" * 40 + "\n"
QUOTED_MOST = 60


def kept_pack(path):
    """The running pack of the game file `path` in the private folder: named after the file's last
    part and 64 bits of FNV-1a of its full name."""
    full = os.path.realpath(path).encode()
    digest = 14695981039346656037
    for byte in full:
        digest = ((digest ^ byte) * 1099511628211) % (1 << 64)
    return os.path.join(STATE_HOME, "paletas",
                        f"{os.path.basename(path)}-{digest:016x}.studio-unsaved.json")


class OtherUser:
    """Another local user, made for one test and removed after it. useradd refuses while another
    useradd holds /etc/passwd (status 10): it is asked again until it answers something else."""

    def __init__(self):
        self.name = f"paletas_p{os.getpid()}"
        for _ in range(600):
            made = subprocess.run(["useradd", "-M", "-U", "-s", "/usr/sbin/nologin", self.name],
                                  capture_output=True)
            if made.returncode != 10:
                break
            time.sleep(0.1)
        if made.returncode != 0:
            raise unittest.SkipTest(f"useradd could not make {self.name}: {made.stderr!r}")
        import pwd
        entry = pwd.getpwnam(self.name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid

    def write(self, path, text):
        """Writes `path` as this user."""
        self.run(f"open({path!r}, 'w').write({text!r})")

    def run(self, code):
        """Runs the Python `code` as this user."""
        def become():
            os.setgid(self.gid)
            os.setuid(self.uid)
        subprocess.run([sys.executable, "-c", code], check=True, preexec_fn=become)

    def remove(self):
        for _ in range(600):
            if subprocess.run(["userdel", self.name], capture_output=True).returncode != 10:
                return
            time.sleep(0.1)


class PlantedPacks(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="paletas-studio-planted-")
        tool("demo", self.folder)
        self.file = os.path.join(self.folder, "tizal.1")
        os.chmod(self.file, 0o600)
        self.running = self.file + ".studio-unsaved.json"
        self.moved = self.file + ".unsaved.json"
        self.secret = os.path.join(self.folder, "id_ed25519")
        with open(self.secret, "w") as f:
            f.write(SECRET)
        os.chmod(self.secret, 0o600)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def names(self):
        return sorted(n for n in os.listdir(self.folder) if "unsaved" in n)

    def started(self):
        """A studio on the folder, and the lines it wrote on standard error as it started (the
        first thing it says on standard output, its address, comes after them)."""
        return Studio(self.folder)

    def assert_quotes_at_most_60(self, said):
        for start in range(len(SECRET) - QUOTED_MOST):
            self.assertNotIn(SECRET[start:start + QUOTED_MOST + 1], said)

    def leave_a_running_pack(self):
        """A studio that is killed after an edit, leaving its running pack."""
        studio = Studio(self.folder)
        studio.api("/api/edit", EDIT)
        until(lambda: os.path.exists(self.running), what="the running pack")
        studio.kill()

    def edited_and_stopped(self, studio):
        """What `studio` says on stopping after an edit, once its pack is on disk, and what it said
        on standard error meanwhile."""
        studio.api("/api/edit", EDIT)
        out = studio.stop(keep_folder=True)
        return out, studio.said

    def test_what_stands_at_a_packs_name_and_is_no_pack_of_the_users_is_left_alone_and_said(self):
        cases = [
            ("a link to a file of the user's", lambda: os.symlink(self.secret, self.running),
             "is a symbolic link, not a pack of the studio's"),
            ("a link to nothing", lambda: os.symlink(self.secret + ".gone", self.running),
             "is a symbolic link to nothing"),
            ("a folder", lambda: os.mkdir(self.running), "is a folder"),
            ("a FIFO", lambda: os.mkfifo(self.running), "is a FIFO"),
            ("a file of the user's that is no pack",
             lambda: shutil.copyfile(self.secret, self.running),
             "is not a pack of the studio's"),
            ("a hard link to a file of the user's", lambda: os.link(self.secret, self.running),
             "has 2 names (hard links), where a pack the studio left has one, so it was not read"),
        ]
        own = self.file + ".studio-unsaved.2.json"
        for what, plant, says in cases:
            with self.subTest(what):
                plant()
                try:
                    before = os.lstat(self.running)
                    studio = self.started()
                    self.assertNotIn("last_runs", studio.api("/api/state")[1], "nothing offered")
                    out, said = self.edited_and_stopped(studio)
                    self.assertIn(f"tizal.1.studio-unsaved.json: {says}", said)
                    self.assertIn("; it was left as it is", said)
                    self.assertIn("are kept in tizal.1.studio-unsaved.2.json: the next paletas studio",
                                  out, "the run's own pack takes a name of its own")
                    self.assert_quotes_at_most_60(said + out)
                    if "not a pack" not in says:
                        self.assertNotIn("BEGIN OPENSSH", said, "nothing of what it is was read")
                    after = os.lstat(self.running)
                    self.assertEqual((before.st_ino, before.st_mode), (after.st_ino, after.st_mode))
                    self.assertEqual(["tizal.1.studio-unsaved.2.json", "tizal.1.studio-unsaved.json"],
                                     self.names(), "nothing else made or moved")
                    with open(self.secret) as f:
                        self.assertEqual(SECRET, f.read())
                finally:
                    if os.path.isdir(self.running) and not os.path.islink(self.running):
                        os.rmdir(self.running)
                    else:
                        os.remove(self.running)
                    if os.path.exists(own):
                        os.remove(own)

    def test_packs_are_private_as_the_file_and_a_link_at_a_free_name_is_never_followed(self):
        os.umask(0o022)
        self.leave_a_running_pack()
        self.assertEqual(0o600, stat.S_IMODE(os.stat(self.running).st_mode), "as tizal.1")
        second = self.file + ".studio-unsaved.2.json"
        os.symlink(self.secret, second)
        studio = Studio(self.folder)
        try:
            self.assertEqual(offered_line(1, self.running), studio.process.stdout.readline().strip())
            studio.api("/api/edit", {"edits": [{"team": 7, "slot": "hair", "red": 1, "green": 2,
                                                "blue": 3}]})
        finally:
            out = studio.stop(keep_folder=True)
        third = self.file + ".studio-unsaved.3.json"
        self.assertIn("are kept in tizal.1.studio-unsaved.3.json", out)
        self.assertEqual(os.readlink(second), self.secret)
        with open(self.secret) as f:
            self.assertEqual(SECRET, f.read())
        self.assertEqual(0o600, stat.S_IMODE(os.stat(third).st_mode), "as tizal.1")
        with open(third) as f:
            self.assertIn('"base"', f.read())

    def test_a_pack_of_the_users_that_another_user_may_change_is_left_alone(self):
        if os.geteuid() != 0:
            self.skipTest("making another local user needs root")
        other = OtherUser()
        try:
            self.leave_a_running_pack()
            os.chmod(self.folder, 0o755)
            os.chmod(self.running, 0o666)  # every user may write it; tizal.1 only its owner
            theirs = {"version": 1, "teams": [{"team": 6, "slots": {"shirt1": [1, 2, 3]},
                                               "base": {"shirt1": [31, 0, 0]}}]}
            other.write(self.running, json.dumps(theirs))
            before = os.stat(self.running)
            studio = self.started()
            self.assertNotIn("last_runs", studio.api("/api/state")[1], "nothing offered")
            studio.stop(keep_folder=True)
            self.assertIn("tizal.1.studio-unsaved.json: may be written by users who may not write "
                          "tizal.1, so it was not read; it was left as it is", studio.said)
            self.assertNotIn('"slots"', studio.said)
            self.assertEqual(before.st_ino, os.stat(self.running).st_ino)
            self.assertEqual(["tizal.1.studio-unsaved.json"], self.names())
        finally:
            other.remove()

    def test_another_users_pack_in_a_shared_folder_is_left_alone(self):
        if os.geteuid() != 0:
            self.skipTest("making another local user needs root")
        other = OtherUser()
        try:
            os.chmod(self.folder, 0o777)  # a folder others may write in
            pack = {"version": 1, "teams": [{"team": 6, "slots": {"shirt1": [1, 2, 3]},
                                              "base": {"shirt1": [0, 0, 0]}}]}
            other.write(self.running, json.dumps(pack))
            before = os.stat(self.running)
            studio = self.started()
            self.assertNotIn("last_runs", studio.api("/api/state")[1], "nothing offered")
            studio.stop(keep_folder=True)
            self.assertIn(f"tizal.1.studio-unsaved.json: is owned by another user (uid {other.uid})",
                          studio.said)
            self.assertEqual(before.st_ino, os.stat(self.running).st_ino)
            self.assertEqual(other.uid, os.stat(self.running).st_uid)
            self.assertEqual(["tizal.1.studio-unsaved.json"], self.names())
        finally:
            other.remove()

    def test_a_fifo_another_user_plants_while_the_studio_runs_gets_nothing(self):
        # A shared folder with the sticky bit, as /tmp: the other user's FIFO cannot be removed by
        # the studio's user (but root), and nothing is written into it: the pack goes to the
        # private folder, which is said, and the next run offers it back from there.
        if os.geteuid() != 0:
            self.skipTest("making another local user needs root")
        other = OtherUser()
        try:
            os.chmod(self.folder, 0o1777)
            os.chmod(self.file, 0o644)
            studio = Studio(self.folder)
            other.run(f"import os; os.mkfifo({self.running!r}, 0o666)")
            self.assertEqual(other.uid, os.lstat(self.running).st_uid)
            # A reader waiting on it, as the other user's would: whatever is written, it gets.
            reader = os.open(self.running, os.O_RDONLY | os.O_NONBLOCK)
            try:
                studio.api("/api/edit", EDIT)
                kept = kept_pack(self.file)
                until(lambda: os.path.exists(kept), what="the pack in the private folder")
                out = studio.stop(keep_folder=True)
                try:
                    got = os.read(reader, 1 << 16)
                except BlockingIOError:
                    got = b""  # a writer held it open and wrote nothing
                self.assertEqual(b"", got, "nothing of the pack went into the FIFO")
            finally:
                os.close(reader)
            self.assertTrue(stat.S_ISFIFO(os.lstat(self.running).st_mode))
            self.assertIn(f"tizal.1.studio-unsaved.json: the unsaved changes cannot be kept there "
                          f"(Is a FIFO (a named pipe), not a regular file); they are kept in {kept} "
                          "instead", studio.said)
            self.assertIn(f"Unsaved changes of 1 team are kept in {kept}: the next paletas studio",
                          out)
            self.assertNotIn("kept in tizal.1.studio-unsaved.json", out, "said only what is so")
            with open(kept) as f:
                self.assertIn('"team": 6', f.read())
            self.assertEqual(0o700, stat.S_IMODE(os.stat(os.path.dirname(kept)).st_mode))

            next_run = Studio(self.folder)
            try:
                self.assertEqual(offered_line(1, kept, kept),
                                 next_run.process.stdout.readline().strip())
                self.assertEqual(200, next_run.api("/api/bring-back", {"file": kept})[0])
                self.assertFalse(os.path.exists(kept))
            finally:
                next_run.stop(keep_folder=True)
            self.assertIn("is a FIFO (a named pipe), not a pack of the studio's; it was left as it is",
                          next_run.said)
        finally:
            if os.path.lexists(self.running):
                os.remove(self.running)
            other.remove()


if __name__ == "__main__":
    unittest.main(verbosity=2)
