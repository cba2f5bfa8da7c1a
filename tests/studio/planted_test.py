#!/usr/bin/python3
"""What the studio finds beside FILE when it starts that is not its own: a symbolic link planted at
the name of its running pack or at the name it moves that pack to, something else at the running
pack's name (a hard link to a file of the user's among them), another local user's pack in a shared
folder, a pack of the user's that another user may change; and the permissions of the packs it
makes. Real processes, real links and a real second user, made by the test when it runs as root.
Started by ./test.sh."""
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
from browser import TOOL, Studio, tool, until  # noqa: E402

EDIT = {"edits": [{"team": 6, "slot": "shirt1", "red": 31, "green": 0, "blue": 0}]}
# What a link might lead to: a file of the user's that no one else may read.
SECRET = "-----BEGIN OPENSSH PRIVATE KEY----- " + "b3BlbnNzaC1rZXktdjEAAAAA" * 40 + "\n"
QUOTED_MOST = 60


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
        def become():
            os.setgid(self.gid)
            os.setuid(self.uid)
        subprocess.run([sys.executable, "-c", f"open({path!r}, 'w').write({text!r})"],
                       check=True, preexec_fn=become)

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

    def start_refused(self):
        """The studio's attempt to start, which must end at once: its status and what it said."""
        run = subprocess.run([TOOL, "studio", "tizal.1", "--no-open"], cwd=self.folder,
                             capture_output=True, text=True, timeout=60)
        return run.returncode, run.stdout + run.stderr

    def assert_quotes_at_most_60(self, said):
        for start in range(len(SECRET) - QUOTED_MOST):
            self.assertNotIn(SECRET[start:start + QUOTED_MOST + 1], said)

    def leave_a_running_pack(self):
        """A studio that is killed after an edit, leaving its running pack."""
        studio = Studio(self.folder)
        studio.api("/api/edit", EDIT)
        until(lambda: os.path.exists(self.running), what="the running pack")
        studio.kill()

    def test_what_stands_at_the_running_packs_name_and_is_no_pack_of_the_users_is_left_alone(self):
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
        for what, plant, says in cases:
            with self.subTest(what):
                plant()
                try:
                    before = os.lstat(self.running)
                    status, said = self.start_refused()
                    self.assertEqual(1, status, said)
                    self.assertIn(f"tizal.1.studio-unsaved.json: {says}", said)
                    self.assertIn("left as it is", said)
                    self.assert_quotes_at_most_60(said)
                    if "not a pack" not in says:
                        self.assertNotIn("BEGIN OPENSSH", said, "nothing of what it is was read")
                    after = os.lstat(self.running)
                    self.assertEqual((before.st_ino, before.st_mode), (after.st_ino, after.st_mode))
                    self.assertEqual(["tizal.1.studio-unsaved.json"], self.names(),
                                     "nothing made or moved")
                    with open(self.secret) as f:
                        self.assertEqual(SECRET, f.read())
                finally:
                    if os.path.isdir(self.running) and not os.path.islink(self.running):
                        os.rmdir(self.running)
                    else:
                        os.remove(self.running)

    def test_a_link_at_the_name_the_pack_moves_to_is_never_followed_and_packs_are_private(self):
        os.umask(0o022)
        self.leave_a_running_pack()
        self.assertEqual(0o600, stat.S_IMODE(os.stat(self.running).st_mode), "as tizal.1")
        os.symlink(self.secret, self.moved)
        studio = Studio(self.folder)
        try:
            self.assertEqual("Unsaved changes of 1 team that the last run left are kept in "
                             "tizal.1.unsaved.2.json: the page offers to bring them back",
                             studio.process.stdout.readline().strip())
            self.assertEqual(os.readlink(self.moved), self.secret)
            with open(self.secret) as f:
                self.assertEqual(SECRET, f.read())
            second = self.file + ".unsaved.2.json"
            self.assertEqual(0o600, stat.S_IMODE(os.stat(second).st_mode), "as tizal.1")
            with open(second) as f:
                self.assertIn('"base"', f.read())
        finally:
            studio.stop(keep_folder=True)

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
            status, said = self.start_refused()
            self.assertEqual(1, status, said)
            self.assertIn("tizal.1.studio-unsaved.json: may be written by users who may not write "
                          "tizal.1, so it was not read", said)
            self.assertNotIn('"slots"', said)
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
            status, said = self.start_refused()
            self.assertEqual(1, status, said)
            self.assertIn(f"tizal.1.studio-unsaved.json: is owned by another user (uid {other.uid})",
                          said)
            self.assertEqual(before.st_ino, os.stat(self.running).st_ino)
            self.assertEqual(other.uid, os.stat(self.running).st_uid)
            self.assertEqual(["tizal.1.studio-unsaved.json"], self.names())
        finally:
            other.remove()


if __name__ == "__main__":
    unittest.main(verbosity=2)
