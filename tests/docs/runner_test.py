#!/usr/bin/python3
"""./test.sh as one runs a part of it: the stages named run alone, with the same set-up and closing
line and a temporary folder of the run's own in the TMPDIR given; a stage that is none is refused
before anything runs; --list names each suite's tests as the suite itself runs them, and every
native test in the unit stage or the cli one; and every Python suite is a program that runs
alone."""
import glob
import os
import re
import subprocess
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TEST_SH = os.path.join(ROOT, "test.sh")
# The folders whose *_test.py files test.sh runs as the docs and studio stages.
SUITE_FOLDERS = ("docs", "studio")


def suites():
    return sorted(path for folder in SUITE_FOLDERS
                  for path in glob.glob(os.path.join(ROOT, "tests", folder, "*_test.py")))


class Stages(unittest.TestCase):
    def test_a_stage_named_runs_alone_in_a_temporary_folder_of_its_own_in_the_tmpdir_given(self):
        with tempfile.TemporaryDirectory() as given:
            done = subprocess.run([TEST_SH, "format"], env=dict(os.environ, TMPDIR=given),
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True)
            self.assertEqual([], os.listdir(given), "the run's folder goes with the run")
        lines = done.stdout.split("\n")
        self.assertEqual(["== format", "== page: lint and format", "== temporary files"],
                         [line for line in lines if line.startswith("== ")], done.stdout)
        folder = re.search(r"^nothing left in the run's temporary folder, (.*)$", done.stdout, re.M)
        self.assertTrue(folder, done.stdout)
        self.assertRegex(folder.group(1), "^" + re.escape(given) + "/paletas-test-run-[^/]+$")
        closing = lines[-2]
        self.assertRegex(closing, r"^[0-9]+ passed, [0-9]+ failed$")
        self.assertEqual(closing.endswith(" 0 failed"), done.returncode == 0, done.stdout)

    def test_a_stage_that_is_none_is_refused_with_the_stages_before_anything_runs(self):
        for stage in (["bogus"], ["format", "units"], ["--list", "studios"], ["FORMAT"]):
            with self.subTest(stage=stage):
                done = subprocess.run([TEST_SH] + stage, capture_output=True, text=True)
                self.assertEqual(2, done.returncode)
                self.assertEqual("", done.stdout)
                self.assertEqual(
                    f'test.sh: no stage "{stage[-1]}"\nusage: ./test.sh [--list] [STAGE...]; the '
                    "stages: format unit cli asan docs studio fuzz windows\n", done.stderr)

    def test_a_tmpdir_that_cannot_hold_the_run_s_folder_stops_the_run_before_any_stage(self):
        with tempfile.TemporaryDirectory() as at:
            missing = os.path.join(at, "missing")
            done = subprocess.run([TEST_SH, "format"], env=dict(os.environ, TMPDIR=missing),
                                  capture_output=True, text=True)
        self.assertEqual((1, ""), (done.returncode, done.stdout))
        self.assertTrue(done.stderr.endswith(
            f"test.sh: no folder of the run's own could be made in {missing}\n"), done.stderr)


class Listing(unittest.TestCase):
    def test_the_list_names_each_suite_s_tests_as_the_suite_runs_them(self):
        done = subprocess.run([TEST_SH, "--list", "studio", "docs"], capture_output=True,
                              text=True, check=True)
        lines = done.stdout.rstrip("\n").split("\n")
        # In the order test.sh runs the stages, not the order named.
        self.assertEqual(["== docs", "== studio"], [line for line in lines if line[:3] == "== "])
        named = [line.split(" ", 1) for line in lines if line[:3] != "== "]
        self.assertEqual(suites(), sorted({os.path.join(ROOT, path) for path, _ in named}))
        self.assertIn(["tests/docs/runner_test.py",
                       "Listing.test_the_list_names_each_suite_s_tests_as_the_suite_runs_them"],
                      named)
        # A name listed runs that test alone.
        path, test = next(pair for pair in named if pair[0] == "tests/docs/layers_test.py")
        run = subprocess.run([os.path.join(ROOT, path), test], capture_output=True, text=True)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertRegex(run.stderr, r"\nRan 1 test in ")

    def test_the_list_of_the_fuzz_and_format_stages_names_what_their_runs_count(self):
        done = subprocess.run([TEST_SH, "--list", "fuzz", "format"], capture_output=True,
                              text=True, check=True)
        targets = subprocess.run([os.path.join(ROOT, "fuzz.sh")], capture_output=True, text=True,
                                 check=True).stdout.split()
        self.assertEqual(["== format", "the C++ formatting", "the page's ESLint and Prettier",
                          "== fuzz"] + ["fuzz " + target for target in targets],
                         done.stdout.rstrip("\n").split("\n"))

    def test_the_unit_and_cli_stages_list_every_native_test_between_them_each_once(self):
        done = subprocess.run([TEST_SH, "--list", "cli", "unit"], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)
        self.assertEqual(0, done.returncode, done.stderr)
        stages, stage = {}, None
        for line in done.stdout.rstrip("\n").split("\n"):
            if line.startswith("== "):
                stage = stages.setdefault(line[3:], [])
            else:
                stage.append(line)
        self.assertEqual(["unit", "cli"], list(stages))
        # Every test of the native build, as ctest names it, in one stage or the other.
        every = subprocess.run(["ctest", "--preset", "native", "-N"], cwd=ROOT,
                               capture_output=True, text=True, check=True).stdout
        named = re.findall(r"^ *Test +#[0-9]+: (.*)$", every, re.M)
        self.assertEqual(sorted(named), sorted(stages["unit"] + stages["cli"]))
        self.assertIn("Readme.ListsEverySubcommandOfTheTable", stages["cli"])
        self.assertIn("Codec.EncodesBlueAboveThirtyOneIntoBitFifteen", stages["unit"])


class Suites(unittest.TestCase):
    def test_every_suite_is_a_program_that_runs_alone(self):
        for path in suites():
            with self.subTest(path=os.path.relpath(path, ROOT)):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertTrue(text.startswith("#!/usr/bin/python3\n"))
                self.assertTrue(os.access(path, os.X_OK), "its run bit")
                self.assertIn('\nif __name__ == "__main__":\n    unittest.main(', text)


if __name__ == "__main__":
    unittest.main()
